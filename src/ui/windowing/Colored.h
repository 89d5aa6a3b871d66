#pragma once

#include "core/windowing/ColorNumber.h"

#include <QColor>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <cstdint>

// A widget whose back and text colours are held as the register's colour numbers, so
// that they can be read back exactly (the key colours are stored at shutdown) and system
// colours stay system colours.
//
// The colours are painted through a style sheet: unlike the palette, every style really
// fills a button with it, and a style sheet without :hover rules shows no hover effect,
// which a touch screen has no use for.
template <class Base> class Colored : public Base
{
public:
    Colored(std::uint32_t backColor, std::uint32_t foreColor, QWidget* parent = nullptr)
        : Base(parent), m_back(backColor), m_fore(foreColor)
    {
        restyle();
    }

    std::uint32_t backColor() const { return m_back; }
    std::uint32_t foreColor() const { return m_fore; }
    void setBackColor(std::uint32_t number)
    {
        if (number != m_back) {
            m_back = number;
            restyle();
        }
    }
    void setForeColor(std::uint32_t number)
    {
        if (number != m_fore) {
            m_fore = number;
            restyle();
        }
    }

private:
    void restyle()
    {
        const QColor back = ColorNumber::toColor(m_back);
        const QString type = QString::fromLatin1(Base::staticMetaObject.className());
        QString sheet = QStringLiteral("%1 { background-color: %2; color: %3; border: 1px solid "
                                       "#505050; %4 }")
                            .arg(type, back.name(), ColorNumber::toColor(m_fore).name(),
                                 type == u"QPushButton" ? QStringLiteral("border-radius: 4px;")
                                                        : QStringLiteral("padding: 0px;"));
        // A pressed key darkens while the finger is on it; a disabled one greys its text.
        if (type == u"QPushButton")
            sheet += QStringLiteral(" QPushButton:pressed { background-color: %1; }"
                                    " QPushButton:disabled { color: #808080; }")
                         .arg(back.darker(125).name());
        Base::setStyleSheet(sheet);
    }

    std::uint32_t m_back;
    std::uint32_t m_fore;
};

// Buttons and text fields of the main window.
using ColorButton = Colored<QPushButton>;
using ColorField = Colored<QLineEdit>;
