#pragma once

// The paper of the page printer, in millimetres. The page is the roll: as wide as the
// paper, and as long as each document needs.
struct PaperGeometry
{
    double paperWidth = 80.0;
    // Left edge and width of the printable area.
    double printableLeft = 4.0;
    double printableWidth = 72.0;
    // Unprintable strips at the start and the end of each document.
    double topMargin = 0.0;
    double bottomMargin = 0.0;

    // What a printer that tells nothing about its paper gets: an 80 mm roll with
    // 72 mm printable, the common receipt printer.
    static PaperGeometry receiptRoll() { return {}; }
};
