#pragma once

#include <QString>

namespace vcm {

// The FTP password in zevedo.kiv. It is stored encrypted with a random key that belongs to
// the user account (a file in the user's configuration folder, readable only by the user),
// so a copied project folder does not give the password away. Older settings files hold it
// shifted by a fixed offset per character; that form is still read.
namespace PasswordProtection {

// Prefix of the protected form: "enc1:" + base64(nonce | secretbox ciphertext).
inline constexpr char kPrefix[] = "enc1:";
// The older form: every Windows-1252 character code raised by this offset (mod 256).
inline constexpr int kLegacyOffset = 13;

// Where the per-user key lives. The default is the user's configuration folder; tests
// point it at a temporary folder.
QString keyFolder();
void setKeyFolder(const QString &folder);
QString keyFilePath();

enum class Form { Empty, Protected, Legacy };

struct Restored
{
    QString password;
    Form form = Form::Empty;
    bool unreadable = false; // protected, but this account's key cannot open it
};

// The stored value for a password; empty stays empty. Creates the key on first use.
// An empty result with a non-empty password means the key could not be made.
QString protect(const QString &password);

// The password from its stored value. A protected value that cannot be opened gives an
// empty password (never a guess through the older form).
Restored restore(const QString &stored);

// The older shifted form (reading old files; tests write such files with it).
QString legacyEncode(const QString &password);
QString legacyDecode(const QString &stored);

} // namespace PasswordProtection
} // namespace vcm
