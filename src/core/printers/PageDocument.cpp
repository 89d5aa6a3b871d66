/*
 * Reads the item list back, as copies filtered by kind or as the lowest edge of the drawing, with
 * text heights taken from PrintFont.
 */
#include "core/printers/PageDocument.h"

#include "core/printers/PrintFont.h"

#include <algorithm>

std::vector<PageText> PageDocument::texts() const
{
    std::vector<PageText> out;
    for (const PageItem& item : items)
        if (const auto* t = std::get_if<PageText>(&item))
            out.push_back(*t);
    return out;
}

std::vector<PagePicture> PageDocument::pictures() const
{
    std::vector<PagePicture> out;
    for (const PageItem& item : items)
        if (const auto* p = std::get_if<PagePicture>(&item))
            out.push_back(*p);
    return out;
}

double PageDocument::contentBottom() const
{
    // Starting at 0 keeps the result from going negative when everything lies above the origin.
    double bottom = 0;
    for (const PageItem& item : items) {
        if (const auto* t = std::get_if<PageText>(&item)) {
            const QFont f = PrintFont::font(t->fontName, t->fontSize, t->bold);
            bottom = std::max(bottom, t->y + PrintFont::height(f));
        } else if (const auto* p = std::get_if<PagePicture>(&item)) {
            // Here y is the top edge: a picture at 10 with height 20 reaches down to 30.
            bottom = std::max(bottom, p->y + p->height);
        }
    }
    return bottom;
}
