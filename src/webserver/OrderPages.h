#pragma once

#include "webserver/OrderDesk.h"

#include <QByteArray>
#include <QString>

struct WebMenu;

// The guests' pages, in German, made for a small phone and one thumb: plain HTML with the
// style and a few lines of script inline (no framework). Every text from the settings
// file or from a guest is escaped where it is shown.
namespace OrderPages {

struct Page
{
    int status = 200;
    QByteArray html; // UTF-8
};

// The ordering page: the articles under their page names, quantities, table or name,
// "Bestellen". `token` marks this showing of the page (a second send of it is no second
// order); `notice` (plain text) stands above the articles; `place` fills the name field,
// `chosen` the quantities.
Page orderPage(const WebMenu& menu, const QString& token, const QString& notice = QString(),
               const QString& place = QString(), const QList<OrderLine>& chosen = {});
// The answer to a sent order: the confirmation with the order number, or why not.
Page resultPage(const OrderDesk::Result& result, const WebMenu& menu, const QString& token);
// An error page for a request that is not one of ours (404, 413, 408, ...).
Page errorPage(int status);

QString escaped(const QString& text);

} // namespace OrderPages
