#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Pictures and style files the organiser puts into the folder "static" of the web
// server's root (a festival logo, a favicon). Only plain names of that one folder with a
// known picture or style extension are served: no sub-folders, no hidden files, no "..",
// nothing that resolves (through a link) outside the folder, no listings.
class StaticFiles
{
public:
    static constexpr qint64 kMaxFileBytes = 2 * 1024 * 1024;
    static inline const QString kFolder = QStringLiteral("static");

    struct File
    {
        QByteArray contentType;
        QByteArray bytes;
    };

    explicit StaticFiles(const QString& root);

    // `name` as it came after "/static/", already percent-decoded.
    std::optional<File> find(const QString& name) const;
    bool exists(const QString& name) const;

private:
    std::optional<QString> pathOf(const QString& name, QByteArray* contentType) const;

    QString m_folder;
};
