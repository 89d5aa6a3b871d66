#include "platform/ColorNumber.h"
#include "platform/UserPrompts.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

void QtUserPrompts::inform(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

void QtUserPrompts::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::warning(parent, title, text);
}

bool QtUserPrompts::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

namespace {
QMessageBox::StandardButton plainBox(QWidget* parent, const QString& title, const QString& text,
                                     QMessageBox::StandardButtons buttons)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

void QtUserPrompts::notice(QWidget* parent, const QString& title, const QString& text)
{
    plainBox(parent, title, text, QMessageBox::Ok);
}

bool QtUserPrompts::askYesNoPlain(QWidget* parent, const QString& title, const QString& text)
{
    return plainBox(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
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
