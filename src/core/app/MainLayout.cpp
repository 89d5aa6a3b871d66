#include "core/app/MainLayout.h"

#include "core/windowing/Twips.h"

#include <algorithm>
#include <cmath>

namespace {

// A position as Qt stores it: the nearest whole pixel.
int stored(double twips)
{
    return int(std::lround(twips / Twips::kPerPixel) * Twips::kPerPixel);
}

// A width or height as Qt stores it. A window shrunk below what the layout needs
// (minimised, dragged very small) gives empty controls instead of negative sizes.
int storedSize(double twips)
{
    return std::max(0, stored(twips));
}

} // namespace

int MainLayout::baseFontSize(int w)
{
    // Exactly 3800 twips falls between "below 3800" (16) and "above 3800" (20); it keeps
    // the smaller size so the captions still fit. Qt stores whole pixels, so a checkout
    // button is never exactly 3800 twips wide anyway (3795 or 3810).
    if (w > 4800)
        return 24;
    if (w > 4200)
        return 22;
    if (w > 3800)
        return 20;
    if (w < 2500)
        return 10;
    return 16;
}

int MainLayout::totalFontSize(int w)
{
    return baseFontSize(w) + (w < 2000 ? 5 : 15);
}

MainLayout MainLayout::compute(const Input& in)
{
    MainLayout l;
    const double W = in.windowWidth;
    const double H = in.windowHeight;

    // Frames: the key area. A window lower than 550 twips keeps the frame height.
    l.frame.width = storedSize(W / 1.35 - 300);
    l.frame.height = H - 550 > 0 ? storedSize(H - 550) : storedSize(in.currentFrameHeight);
    const double FW = l.frame.width;
    const double FH = l.frame.height;
    const double keyWidth = (FW - 70) / 3;
    const double keyHeight = (FH - 830) / 6;
    const double RW = W - FW - 350; // right column width
    const double RX = FW + 80;      // right column left edge
    const double FB = H / 9.45;     // function button height

    // Page buttons: a strip across the top of the key area.
    l.pageButton1 = {0, 0, storedSize(FW / 2), kPageButtonHeight};
    l.pageButton2 = {stored(l.pageButton1.width + 10), 0, l.pageButton1.width, kPageButtonHeight};

    // Keys: three columns, six rows, each placed from its stored neighbour. Too low a
    // frame keeps the keys' height but still stacks the rows.
    const int kw = storedSize(keyWidth);
    const int kh = keyHeight > 0 ? storedSize(keyHeight) : storedSize(in.currentKeyHeight);
    for (int k = 0; k < kKeysPerPage; ++k) {
        const int column = k % 3;
        const int row = k / 3;
        TwipRect& key = l.keys[k];
        key.width = kw;
        key.height = kh;
        key.left = column == 0 ? stored(10) : stored(l.keys[k - 1].right() + 10);
        key.top = row == 0 ? stored(630) : stored(l.keys[k - 3].bottom() + 30);
        l.quantityFields[k] = {stored(key.right() - 500), stored(key.top + 100),
                               kQuantityFieldWidth, kQuantityFieldHeight};
    }

    // Right column widths.
    l.total.width = storedSize(RW - 30);
    for (TwipRect* r : {&l.checkout, &l.cancel, &l.drawer, &l.settings})
        r->width = storedSize(RW);
    l.lastOrder.width = storedSize(RW / 1.8);
    for (TwipRect* r : {&l.receiptOnly, &l.exit, &l.change, &l.receipt})
        r->width = storedSize(RW / 2 - 40);
    l.picture.width = storedSize(RW - 50);

    // Right column lefts.
    const int left = stored(RX);
    for (TwipRect* r : {&l.total, &l.checkout, &l.lastOrder, &l.cancel, &l.drawer, &l.settings,
                        &l.receiptOnly, &l.change, &l.picture})
        r->left = left;
    l.lastOrderLabel.left = stored(RX + l.lastOrder.width + 50);
    // The label fills the rest of the row up to the column's right edge.
    l.lastOrderLabel.width = storedSize(RX + RW - l.lastOrderLabel.left);
    l.exit.left = stored(RX + l.receipt.width + 70);
    l.receipt.left = stored(RX + l.change.width + 70);

    // Right column heights.
    l.total.height = storedSize(FB / 1.2);
    l.lastOrder.height = storedSize(FB / 2);
    l.lastOrderLabel.height = storedSize(in.lastOrderLabelHeight);
    for (TwipRect* r : {&l.checkout, &l.cancel, &l.drawer, &l.settings, &l.receiptOnly, &l.exit,
                        &l.change, &l.receipt, &l.picture})
        r->height = storedSize(FB);

    // Right column tops, top to bottom.
    l.total.top = stored(30);
    l.checkout.top = stored(l.total.bottom() + 40);
    l.lastOrder.top = stored(l.checkout.bottom() + 30);
    l.lastOrderLabel.top = l.lastOrder.top;
    l.cancel.top = stored(l.lastOrder.bottom() + 40);
    l.drawer.top = stored(l.cancel.bottom() + 30);
    l.settings.top = stored(l.drawer.bottom() + 30);
    l.receiptOnly.top = stored(l.settings.bottom() + 30);
    l.exit.top = l.receiptOnly.top;
    l.change.top = stored(l.exit.bottom() + 30);
    l.receipt.top = l.change.top;
    l.picture.top = stored(l.change.bottom() + 30);

    l.statusLine.left = left;
    l.statusLine.width = storedSize(RW);
    const double bottom = in.clientHeight - 30;
    const double top = std::min(double(l.picture.bottom() + 30), bottom - kStatusLineMinHeight);
    l.statusLine.top = stored(std::max(0.0, top));
    l.statusLine.height = storedSize(bottom - l.statusLine.top);

    const int w = l.checkout.width;
    l.baseFont = baseFontSize(w);
    l.totalFont = totalFontSize(w);
    l.receiptOnlyFont = l.baseFont - 2;
    return l;
}
