#include "core/windowing/ColorNumber.h"
#include "core/windowing/UserPrompts.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
// Swallows the taps and keys that reach a box in its first moments: they were aimed at
// what was under the finger before the box came up, not at the box's buttons.
class FreshBoxGuard final : public QObject
{
public:
    explicit FreshBoxGuard(QMessageBox& box) : QObject(&box)
    {
        box.installEventFilter(this);
        for (QAbstractButton* button : box.buttons())
            button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            m_shown.start();
        if (!m_shown.isValid() || m_shown.elapsed() >= QtUserPrompts::kFreshBoxMs)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            return false;
        }
    }

private:
    QElapsedTimer m_shown;
};

QMessageBox::StandardButton showBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                    const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons, parent);
    new FreshBoxGuard(box);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

void QtUserPrompts::inform(QWidget* parent, const QString& title, const QString& text)
{
    showBox(parent, QMessageBox::Information, title, text, QMessageBox::Ok);
}

void QtUserPrompts::warn(QWidget* parent, const QString& title, const QString& text)
{
    showBox(parent, QMessageBox::Warning, title, text, QMessageBox::Ok);
}

bool QtUserPrompts::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return showBox(parent, QMessageBox::Question, title, text,
                   QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUserPrompts::notice(QWidget* parent, const QString& title, const QString& text)
{
    showBox(parent, QMessageBox::NoIcon, title, text, QMessageBox::Ok);
}

bool QtUserPrompts::askYesNoPlain(QWidget* parent, const QString& title, const QString& text)
{
    return showBox(parent, QMessageBox::NoIcon, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

int QtUserPrompts::showModal(QDialog& dialog)
{
    return dialog.exec();
}

std::optional<std::uint32_t> QtUserPrompts::chooseColor(QWidget* parent, std::uint32_t initial)
{
    // Qt's own chooser, so that it speaks German through Qt's translations everywhere.
    // Solid colours only (no alpha channel); its own-colour part is always open. Every
    // choice starts with 16 black own colours: colours defined in one choice are not
    // offered in the next (Qt would otherwise keep them, even across program starts).
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::black));
    const QColor chosen = QColorDialog::getColor(ColorNumber::toColor(initial), parent, QString(),
                                                 QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    return ColorNumber::rgb(chosen.red(), chosen.green(), chosen.blue());
}

QString QtUserPrompts::input(QWidget* parent, const QString& title, const QString& prompt,
                             const QString& preset)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, preset, &ok);
    return ok ? text : QString();
}

QString QtUserPrompts::qtFilter(const QString& pipeFilter)
{
    const QStringList parts = pipeFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        const QString shown = QStringLiteral(" (") + patterns + u')';
        // "Textdatei (*.txt)" already names its pattern the way Qt reads it.
        filters << (parts[i].endsWith(shown.trimmed()) ? parts[i] : parts[i] + shown);
    }
    return filters.join(QStringLiteral(";;"));
}

// Qt's own file dialog everywhere: German through Qt's translations, the same on every
// desktop. No default suffix is set, so a name typed without extension stays as typed.
QString QtUserPrompts::openFileName(QWidget* parent, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), folder, qtFilter(filter), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtUserPrompts::saveFileName(QWidget* parent, const QString& folder, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), folder, qtFilter(filter), nullptr,
                                        QFileDialog::DontUseNativeDialog);
}

QString QtUserPrompts::chooseFolder(QWidget* parent, const QString& title, const QString& folder)
{
    return QFileDialog::getExistingDirectory(
        parent, title, folder, QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
}
