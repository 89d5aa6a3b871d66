#pragma once

#include "platform/Regional.h"
#include "settings/ArticleTable.h"

#include <QString>
#include <array>

// Position and font size of one printed element of the voucher, as stored (millimetres
// and points, German number texts).
struct VoucherElement
{
    QString fontSize;
    QString x;
    QString y;
};

// The voucher layout keys of section General, values as read.
struct VoucherLayout
{
    VoucherElement name;  // BArtZFS, DPOX, DPOY
    VoucherElement price; // BPrFS, BPrX, BPrY
    VoucherElement date;  // BDatZFS, BDatPOX, BDatPOY
    VoucherElement id;    // IDFS, IDX, IDY
    struct HeaderLine
    {
        QString text;          // BZeilen
        VoucherElement format; // BZnFS, BZnX, BZnY
    };
    std::array<HeaderLine, 3> headerLines;
    QString rollWidth; // Rollenbreite
};

// The main window's copy of the settings file.
struct MainSettings
{
    QString splash;      // Splash
    QString password;    // Passwd
    QString pictureName; // BONBild
    VoucherLayout voucher;
    QString voucherNumber;         // ID
    QString receiptOnlyAdvancesId; // BQC
    QString autoReceipt;           // BDDr
    QString autoReceiptUnits;      // BDAnz
    QString noVouchers;            // NQD
    QString noDrawer;              // OKL
    qint16 webServerStart = 0;     // WSStart
    QString pageName1;             // TaEbene1
    QString pageName2;             // TaEbene2
    ArticleTable articles;
    QString logoFolder;          // LogoVerz
    QString pictureFile;         // full path of the receipt picture to load
    QString openingCash;         // KBest
    Regional::Currency takings;  // KSumme
    bool takingsReadable = true; // false when KSumme held something that is not an amount
};
