#pragma once

#include "core/printers/PageDocument.h"
#include "core/printers/PagePrinter.h"

// A page printer that collects the drawing of one document in memory; the subclass
// decides in endDocument() what happens with it (render and submit, keep for a test).
// Texts are measured with PrintFont, as the renderer draws them.
class DocumentPagePrinter : public PagePrinter
{
public:
    void setFontName(const QString& name) override { m_fontName = name; }
    void setFontSize(double points) override;
    void setFontBold(bool bold) override { m_bold = bold; }
    QString fontName() const override { return m_fontName; }
    double fontSize() const override { return m_fontSize; }
    bool fontBold() const override { return m_bold; }

    void setCurrentX(double mm) override;
    void setCurrentY(double mm) override;
    double currentX() const override { return m_x; }
    double currentY() const override { return m_y; }

    void printText(const QString& text) override;
    double textWidth(const QString& text) const override;
    bool drawPicture(const QImage& picture, double x, double y, double width,
                     double height) override;

protected:
    // The document drawn so far; the next drawing call starts a new one.
    PageDocument takeDocument(const QString& name);
    const PageDocument& currentDocument() const { return m_document; }

private:
    QString m_fontName = QStringLiteral("Arial");
    double m_fontSize = 10;
    bool m_bold = false;
    double m_x = 0;
    double m_y = 0;
    PageDocument m_document;
};
