#pragma once

#include <QImage>
#include <QString>
#include <variant>
#include <vector>

// One printed text: its top-left corner at (x, y), in the font given.
struct PageText
{
    double x = 0;
    double y = 0;
    QString text;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
};

// One picture stretched into a rectangle.
struct PagePicture
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QImage image;
};

using PageItem = std::variant<PageText, PagePicture>;

// Everything drawn for one print job, in drawing order (millimetres from the top-left
// corner of the printable area).
struct PageDocument
{
    QString name;
    std::vector<PageItem> items;

    // The texts only, in drawing order.
    std::vector<PageText> texts() const;
    std::vector<PagePicture> pictures() const;
    // The lowest point of anything drawn; 0 for an empty document.
    double contentBottom() const;
};
