/*
 * Checks, hashes and migrates the settings password. The stored text alone tells its kind: empty,
 * Argon2id hash by its prefix, or clear text. matches() and valueToStore() branch on that.
 */
#include "core/settings/SettingsPassword.h"

#include <sodium.h>

namespace SettingsPassword {
namespace {
bool sodiumReady()
{
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is a failure; the static runs it once.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

bool isSet(const QString& stored)
{
    return !stored.isEmpty();
}

bool isHash(const QString& stored)
{
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool needsUpgrade(const QString& stored)
{
    return isSet(stored) && !isHash(stored);
}

bool matches(const QString& stored, const QString& entered)
{
    if (!isSet(stored))
        return false;
    if (!isHash(stored))
        return entered == stored;
    if (!sodiumReady())
        return false;
    const QByteArray hashText = stored.toLatin1();
    // Must be the same encoding as in hash(), or passwords with umlauts would no longer match.
    const QByteArray typed = entered.toUtf8();
    return crypto_pwhash_str_verify(hashText.constData(), typed.constData(),
                                    quint64(typed.size())) == 0;
}

std::optional<QString> hash(const QString& password)
{
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray typed = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, typed.constData(), quint64(typed.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(out);
}

std::optional<QString> valueToStore(const QString& stored, bool fieldTouched, const QString& typed)
{
    // An untouched hash or empty value goes back unchanged; hashing a hash again would lock the
    // operator out.
    if (!fieldTouched)
        return needsUpgrade(stored) ? hash(stored) : std::optional<QString>(stored);
    if (typed.isEmpty())
        return QString();
    return hash(typed);
}

} // namespace SettingsPassword
