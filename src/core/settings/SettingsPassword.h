#pragma once

#include <QString>
#include <optional>

// The password that guards the settings dialog (setting Passwd). It is stored as an
// Argon2id hash (libsodium's crypto_pwhash_str, the usual way to keep a password that
// only has to be checked), never as typed. An empty value means "no password". A value
// that is not a hash is a clear-text password from an older settings file: it still
// opens the dialog when typed exactly and is then replaced by its hash.
//
// Cost: libsodium's interactive limits (2 passes over 64 MiB of memory). Hashing or
// checking one password took 0.4 to 0.7 s on the busy 2-core build machine (about 0.1 s
// on an idle desktop), once per password entry or change; nothing else pays it.
namespace SettingsPassword {

// True when a password guards the dialog.
bool isSet(const QString& stored);
// True when the stored value is a hash made by hash() (not clear text).
bool isHash(const QString& stored);
// Exact, case-sensitive, no trimming; never true for an empty entry while a password is
// set, never true at all when none is set.
bool matches(const QString& stored, const QString& entered);
// The hash of a new password; nullopt when it could not be computed (out of memory).
std::optional<QString> hash(const QString& password);
// True when the stored value is clear text that must be replaced by its hash.
bool needsUpgrade(const QString& stored);

// What "Speichern" writes to Passwd: the stored value when the field was not touched
// (a clear text from an older file as its hash), nothing when the field was cleared,
// otherwise the hash of the typed text. nullopt when a hash could not be computed.
std::optional<QString> valueToStore(const QString& stored, bool fieldTouched, const QString& typed);

} // namespace SettingsPassword
