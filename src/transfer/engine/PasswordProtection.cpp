/*
 * Turns a password into a stored text and back again. protect reads the per-user key file,
 * creating it with owner-only permissions on first use, and seals the UTF-8 password with
 * libsodium secretbox under a fresh random nonce. It returns the prefix followed by the base64 of
 * the nonce and the ciphertext. restore splits that layout apart and opens it with the same key,
 * or uses the legacy per-byte shift when the prefix is absent. Every key path is recomputed from
 * keyFolder on each use, so setKeyFolder takes effect at the next call.
 */
#include "transfer/engine/PasswordProtection.h"

#include "common/Cp1252.h"
#include "common/DataFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <sodium.h>

namespace vcm::PasswordProtection {

namespace {

// A function-local static, so the override exists before first use; an empty value makes keyFolder
// fall back to the default folder.
QString &keyFolderSlot()
{
    static QString folder;
    return folder;
}

bool sodiumReady()
{
    // sodium_init runs once only; a negative result makes every later protect and restore behave
    // as if there were no key.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

QByteArray readKey()
{
    QFile f(keyFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = f.readAll();
    // A key file of any other length, including an empty one, counts as no key and is never
    // truncated or padded.
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

QByteArray readOrCreateKey()
{
    QByteArray key = readKey();
    // A key file that exists but cannot be read, or has the wrong size, is never replaced: a new
    // key would leave every value sealed under the old one unreadable, so the empty result is
    // returned instead.
    if (!key.isEmpty() || QFile::exists(keyFilePath()))
        return key;
    QDir().mkpath(keyFolder());
    // The folder is restricted to its owner before the key is written into it.
    QFile::setPermissions(keyFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), size_t(key.size()));
    // QSaveFile writes to a temporary file and replaces the key path only on commit, so a failed
    // write leaves no partial key behind.
    QSaveFile f(keyFilePath());
    if (!DataFile::openUnbuffered(f))
        return {};
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (!DataFile::openAndWriteAll(f, key) || !f.commit())
        return {};
    QFile::setPermissions(keyFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    return key;
}

} // namespace

QString keyFolder()
{
    if (!keyFolderSlot().isEmpty())
        return keyFolderSlot();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vellumora");
}

void setKeyFolder(const QString &folder)
{
    keyFolderSlot() = folder;
}

QString keyFilePath()
{
    return keyFolder() + QStringLiteral("/zevedo.key");
}

QString protect(const QString &password)
{
    if (password.isEmpty() || !sodiumReady())
        return {};
    const QByteArray key = readOrCreateKey();
    if (key.isEmpty())
        return {};
    const QByteArray plain = password.toUtf8();
    // The layout is the nonce, then the MAC and ciphertext as crypto_secretbox_easy writes them.
    // For example, a 6-byte password gives 24 + 16 + 6 = 46 bytes.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    // Base64 output is ASCII, so fromLatin1 keeps it byte for byte.
    return QLatin1String(kPrefix) + QString::fromLatin1(out.toBase64());
}

Restored restore(const QString &stored)
{
    Restored r;
    if (stored.isEmpty())
        return r;
    // Any value without the prefix, whatever it looks like, is taken as the shifted form.
    if (!stored.startsWith(QLatin1String(kPrefix))) {
        r.form = Form::Legacy;
        r.password = legacyDecode(stored);
        return r;
    }
    r.form = Form::Protected;
    // sizeof(kPrefix) counts the terminating NUL, so subtracting one skips exactly the prefix
    // characters.
    const QByteArray raw = QByteArray::fromBase64(stored.mid(int(sizeof(kPrefix)) - 1).toLatin1());
    const QByteArray key = sodiumReady() ? readKey() : QByteArray();
    const qsizetype head = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A value shorter than nonce plus MAC cannot be a sealed value. Together with a missing key,
    // it marks the result unreadable and leaves the password empty.
    if (key.isEmpty() || raw.size() < head) {
        r.unreadable = true;
        return r;
    }
    QByteArray plain(raw.size() - head, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(raw.constData());
    // open_easy checks the MAC before it writes any plaintext; a wrong key or altered bytes give a
    // non-zero result.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(raw.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0) {
        r.unreadable = true;
        return r;
    }
    r.password = QString::fromUtf8(plain);
    // The UTF-8 buffer is wiped once the QString holds its own copy.
    sodium_memzero(plain.data(), size_t(plain.size()));
    return r;
}

QString legacyEncode(const QString &password)
{
    QByteArray b = Cp1252::encode(password);
    // Each Windows-1252 byte is shifted with wraparound mod 256. With offset 13, byte 250 becomes
    // 7, and legacyDecode turns 7 back into 250.
    for (char &c : b)
        c = char((uchar(c) + kLegacyOffset) & 0xFF);
    return Cp1252::decode(b);
}

QString legacyDecode(const QString &stored)
{
    QByteArray b = Cp1252::encode(stored);
    for (char &c : b)
        c = char((uchar(c) - kLegacyOffset) & 0xFF);
    return Cp1252::decode(b);
}

} // namespace vcm::PasswordProtection
