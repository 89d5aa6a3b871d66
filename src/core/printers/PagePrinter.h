#pragma once

#include "core/printers/PrintJob.h"

#include <QImage>
#include <QString>

// The drawing surface for print jobs on the register's printer (a receipt printer with a
// paper roll). Positions and sizes are millimetres from the top-left corner of the
// printable area, x to the right and y downwards; font sizes are points. Everything drawn
// until endDocument() forms one document, which becomes one print job; the next drawing
// call starts a new document. The font, its size, bold and the current position are kept
// from one document to the next.
class PagePrinter
{
public:
    virtual ~PagePrinter() = default;

    virtual void setFontName(const QString& name) = 0;
    // Sizes that are not positive, or absurdly large, are brought into a printable range.
    virtual void setFontSize(double points) = 0;
    virtual void setFontBold(bool bold) = 0;
    virtual QString fontName() const = 0;
    virtual double fontSize() const = 0;
    virtual bool fontBold() const = 0;

    virtual void setCurrentX(double mm) = 0;
    virtual void setCurrentY(double mm) = 0;
    virtual double currentX() const = 0;
    virtual double currentY() const = 0;

    // Prints the text with its top-left corner at the current position. The position
    // does not move.
    virtual void printText(const QString& text) = 0;
    // Width of the text in the current font, exactly as it comes out on paper.
    virtual double textWidth(const QString& text) const = 0;
    // Width of the printable area of the paper.
    virtual double printableWidth() const = 0;

    // Draws the picture stretched into the rectangle. Returns false, drawing nothing, when
    // there is no picture (a null image, e.g. one that could not be loaded).
    virtual bool drawPicture(const QImage& picture, double x, double y, double width,
                             double height) = 0;

    // Hands everything drawn since the previous end to the printer as one job titled
    // documentName, and tells how that went.
    virtual PrintJobResult endDocument(const QString& documentName) = 0;

    // Name of the printer under which the raw spooler reaches it; empty when no printer
    // is set up.
    virtual QString deviceName() const = 0;

    // State of a job submitted earlier (by this printer or by the raw spooler on it). With
    // a `jobName`, an id that now belongs to a job of another name counts as Unknown: the
    // job of that name was forgotten, and its id given to another one.
    virtual PrintJobState jobState(int jobId, const QString& jobName = QString()) const = 0;

    // Cancels a job submitted earlier that has not printed yet (of that name, as for
    // jobState). True when it is cancelled now or was already; false when the print system
    // did not answer in time, refused, or the job is no longer there to cancel.
    virtual bool cancelJob(int jobId, const QString& jobName) const = 0;
};
