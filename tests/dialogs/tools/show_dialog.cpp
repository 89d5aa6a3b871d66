// Shows one of the settings dialog's sub-windows on its own, for looking at it under
// Xvfb:  show_dialog farbwahl|bildauswahl PROGRAM_FOLDER
#include "base/settings/SettingsFile.h"
#include "core/settings/LogoPictures.h"
#include "core/windowing/UserPrompts.h"
#include "ui/dialogs/Bildauswahl.h"
#include "ui/dialogs/Farbwahl.h"
#include "ui/dialogs/PicturePreview.h"
#include "ui/windowing/GermanTranslations.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    installGermanTranslations(app);
    // QApplication has already removed the options meant for Qt itself, such as -platform, so the
    // positions checked below hold even when those are given.
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    const ProgramInfo program = ProgramInfo::forFolder(args[2]);
    SettingsFile settings(program);
    QtUserPrompts prompts;
    if (args[1] == u"farbwahl") {
        ButtonColors::KeyColors colors{};
        // Cycles through two plain colours and one with the top bit set, which marks a system
        // colour, so both kinds appear side by side.
        for (int i = 0; i < 36; ++i)
            colors[i] = i % 3 == 0 ? 4227327u : (i % 3 == 1 ? 0x80FFFFu : 0x8000000Fu);
        // Replaces the value the loop gave the first key.
        colors[0] = 255;
        Farbwahl dlg(colors, QStringLiteral("Getr\u00E4nke"), QStringLiteral("Essen"), settings,
                     prompts, nullptr);
        dlg.TACE(3)->setChecked(true);
        dlg.TACE(35)->setChecked(true);
        return dlg.exec();
    }
    // The picture chooser beside a stand-in for the settings dialog's field and preview.
    QWidget settingsStandIn;
    settingsStandIn.setWindowTitle(QStringLiteral("Einstellungen (Vorschau)"));
    settingsStandIn.setGeometry(20, 40, 600, 300);
    auto* field = new QLineEdit(&settingsStandIn);
    field->setGeometry(380, 200, 153, 24);
    auto* preview = new QLabel(&settingsStandIn);
    preview->setGeometry(380, 130, 153, 65);
    preview->setFrameShape(QFrame::Box);
    settingsStandIn.show();
    // `settingsStandIn` is declared before the chooser and so outlives it, which keeps the field
    // and the preview valid for the callback that holds them by reference.
    Bildauswahl chooser(LogoPictures::folder(program, settings.IniRead(QStringLiteral("General"),
                                                                       QStringLiteral("LogoVerz"))),
                        settingsStandIn.pos(), preview->size(),
                        [&](const QString& name, const LogoPictures::Picture& picture) {
                            field->setText(name);
                            PicturePreview::show(*preview, picture, name);
                        });
    // An optional fourth argument preselects a row, counted from 0. Text that is no number becomes
    // 0 and selects the first row.
    if (args.size() > 3)
        chooser.File1()->setCurrentRow(args[3].toInt());
    return chooser.exec();
}
