/*
 * Reads the command line in two steps: switchesOf cuts the arguments into names and values, then
 * parse applies them in their order, so a later switch overrides an earlier one. Nothing is
 * thrown; a bad value leaves a sentence in error, which the caller has to check before using the
 * rest. Arguments that fit nowhere are collected in ignoredSwitches.
 */
#include "webserver/WebServerOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct Switch
{
    QString name;
    QString value;
    bool hasValue = false;
};

// After the slash only letters and digits may stand before "=" or the end, so "/Port=80" is a
// switch while a path such as "/home/x" is not.
bool isSwitch(const QString& argument)
{
    static const QRegularExpression pattern(QStringLiteral("^/[A-Za-z][A-Za-z0-9]*(=|$)"));
    return pattern.match(argument).hasMatch();
}

// A lone quote both starts and ends with one, so its size is checked first: it opens a value and
// does not close it.
bool openQuote(const QString& value)
{
    return value.startsWith(u'"') && (value.size() == 1 || !value.endsWith(u'"'));
}

// Splits the arguments into switches. A value that opens a double quote and does not close
// it takes the following arguments (joined by blanks) up to the one that closes it.
QList<Switch> switchesOf(const QStringList& arguments, QStringList& stray)
{
    QList<Switch> switches;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!isSwitch(argument)) {
            stray << argument;
            continue;
        }
        Switch s;
        const qsizetype equals = argument.indexOf(u'=');
        // For "/Port=80" the "=" is at 5, so 4 characters from position 1 give "port". Without "="
        // the length -1 takes the whole rest.
        s.name = argument.mid(1, equals < 0 ? -1 : equals - 1).toLower();
        s.hasValue = equals >= 0;
        if (s.hasValue) {
            s.value = argument.mid(equals + 1);
            // Taking the next argument also moves the outer loop on, so a joined piece is not read
            // again as a switch. The value "C:/My followed by Files" becomes C:/My Files once the
            // quotes are cut off below.
            while (openQuote(s.value) && i + 1 < arguments.size())
                s.value += u' ' + arguments.at(++i);
            if (s.value.size() >= 2 && s.value.startsWith(u'"') && s.value.endsWith(u'"'))
                s.value = s.value.mid(1, s.value.size() - 2);
        }
        switches << s;
    }
    return switches;
}

// Windows paths from settings written on another system ("...\Webservice") are read with
// "/" when the path as written does not exist.
QString folderPath(const QString& value, const QString& base)
{
    // An absolute value stays as it is; a relative one counts from the base folder.
    QString path = QDir(base).absoluteFilePath(value);
    if (!QFileInfo(path).isDir() && value.contains(u'\\'))
        path = QDir(base).absoluteFilePath(QString(value).replace(u'\\', u'/'));
    return QDir::cleanPath(path);
}

// Writes the number only when it lies in 0..max, so a refused value leaves the default in place.
bool readCount(const QString& text, int max, int& into)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > max)
        return false;
    into = value;
    return true;
}

} // namespace

WebServerOptions WebServerOptions::parse(const QStringList& arguments,
                                         const QString& executableFolder)
{
    WebServerOptions options;
    options.root = QDir::cleanPath(executableFolder);
    QStringList stray;
    for (const Switch& s : switchesOf(arguments, stray)) {
        if (s.name == u"root" && s.hasValue) {
            // An empty /Root= keeps the executable's folder.
            if (!s.value.trimmed().isEmpty())
                options.root = folderPath(s.value, executableFolder);
        } else if (s.name == u"bind" && s.hasValue) {
            options.bindAddress = s.value.trimmed();
        } else if (s.name == u"port" && s.hasValue) {
            if (!readCount(s.value, 65535, options.port))
                options.error = QStringLiteral("Ungültiger Port \"%1\": erlaubt ist eine Zahl "
                                               "von 1 bis 65535.")
                                    .arg(s.value);
        } else if (s.name == u"orderrate" && s.hasValue) {
            if (!readCount(s.value, 100000, options.ordersPerMinute))
                options.error =
                    QStringLiteral("Ungültiger Wert für /OrderRate: \"%1\".").arg(s.value);
        } else if (s.name == u"maxwaiting" && s.hasValue) {
            if (!readCount(s.value, 10000000, options.maxWaitingOrders))
                options.error =
                    QStringLiteral("Ungültiger Wert für /MaxWaiting: \"%1\".").arg(s.value);
        } else if (s.name == u"requesttimeout" && s.hasValue) {
            // readCount accepts 0, so the lower bound of one second is checked here.
            if (!readCount(s.value, 600, options.requestSeconds) || options.requestSeconds == 0)
                options.error =
                    QStringLiteral("Ungültiger Wert für /RequestTimeout: \"%1\" (Sekunden, 1 bis "
                                   "600).")
                        .arg(s.value);
        } else if (s.name == u"start" || s.name == u"minimized" || s.name == u"noconfirm") {
            // Window and confirmation switches of the original program: nothing to do here.
        } else {
            options.ignoredSwitches << u'/' + s.name;
        }
    }
    options.ignoredSwitches << stray;
    if (options.bindAddress.isEmpty())
        options.bindAddress = QStringLiteral("0.0.0.0");
    return options;
}

// Relies on a root without a trailing slash, which cleanPath in parse provides:
// "/opt/kasse/Webservice" gives "/opt/kasse", but with a slash at the end absolutePath would
// return the root itself.
QString WebServerOptions::programFolder() const
{
    return QDir::cleanPath(QFileInfo(root).absolutePath());
}
