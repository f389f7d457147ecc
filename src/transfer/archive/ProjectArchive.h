#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vcm {

// The project archive: what a ZIP archive of the project holds and how an entry name of a
// foreign archive maps onto the project folder.
namespace ProjectArchive {

// The fourteen roots of the archive, in the order they are packed: six folders, eight files.
const QStringList &folderRoots();
const QStringList &fileRoots();
QStringList roots();

// What an import replaces first (stored paths): the folders, "newsletter\anhang", every
// file directly in "newsletter" (listed as "newsletter\*.*"), the eight files.
const QStringList &replacedItems();

// The extended-timestamp extra field of an entry: flags, then the modification time as
// 32-bit seconds (the DOS time holds only even seconds).
inline constexpr quint16 kExtendedTimestamp = 0x5455;

// The local address book: these archive entries are never extracted (compared without
// regard to case).
const QStringList &keptAddressFiles();

enum class Verdict {
    Extract,  // `name` is the entry's place in the project, "/"-separated, roots lower case
    Excluded, // one of the kept address-book files
    AddressBook, // below one of their names, or a file where their folder is: never extracted
    Unsafe,   // absolute, "..", drive letter, control characters, empty components
    OwnFile,  // a leftover or work folder of the program (OwnFiles), or below one; `name` as for Extract
    Outside,  // not under one of the fourteen roots
};

struct EntryCheck
{
    Verdict verdict = Verdict::Unsafe;
    QString name;
    bool folder = false;
};

// Classifies an entry name as the archive gives it (UTF-8 already). A backslash counts
// as a separator, as archives made on Windows may use it.
EntryCheck checkEntryName(const QString &raw);

} // namespace ProjectArchive

// Packs the project folder into a ZIP archive (deflate level 9, names relative to the
// project folder, empty folders kept, modification times to the second). The messages
// follow the classic archiver's wording ("  adding: basis/logo.gif", "zip warning: ...").
class ProjektExport
{
public:
    // Return codes, as the classic archiver gives them.
    enum Code { Ok = 0, NothingToDo = 12, WriteFailed = 14, OpenFailed = 15, FileUnreadable = 18 };

    // One message without its line break.
    std::function<void(const QString &)> onMessage;
    // Lets pending window events run while the archive is written.
    std::function<void()> pumpEvents;

    // Writes `target`; an archive already there is replaced only when the new one is
    // complete. Returns the code.
    int run(const QString &projectRoot, const QString &target);

private:
    void message(const QString &text);
};

// Replaces the project's content by an archive's. The archive is checked and extracted into
// a work folder inside the project folder first; only then are the old items moved aside
// and the new ones moved in, each rename recorded in a journal before it is made. Any
// failure puts the old project back as it was; so does recoverInterrupted() after a kill.
// Items of a replaced folder that stay as they are (the archive itself when it lies there,
// the project's file of an entry that is skipped) are moved back with the new ones.
class ProjektImport
{
public:
    enum Code {
        Ok = 0,
        Warnings = 1,     // entries were skipped
        Damaged = 3,      // inconsistent archive or an entry failed its check
        NotAnArchive = 9,
        NoProjectData = 11,
        NoSpace = 50,
        Failed = 51,      // the project folder could not be changed
    };
    enum class Overwrite { Yes, No, NoToAll };

    // Asked for each file that is still in the project where the archive brings one
    // (a file the import does not replace, such as "newsletter/adressen/liste.kiv", or an
    // item that could not be moved aside). The name is the entry's project name.
    std::function<Overwrite(const QString &name)> askOverwrite;
    // Free bytes on the project folder's file system (tests shorten it).
    std::function<qint64(const QString &root)> freeSpace;
    // Renames a file or folder within the project folder (tests make one fail).
    std::function<bool(const QString &from, const QString &to)> movePath;
    // Makes the entries of a folder the swap changed durable before the journal says the
    // swap is done or undone (tests watch it or make it fail).
    std::function<bool(const QString &dir)> syncFolder;
    // Lets pending window events run: between the steps of the import, and every 10 ms while
    // the archive is extracted (on a thread of its own) or the journal waits for the disk.
    std::function<void()> pumpEvents;

    struct Result
    {
        bool ok = false;            // the project holds the archive's content now
        int code = Ok;
        QStringList listing;        // "  inflating: daten/basis.kiv", "   creating: galerie/"
        QStringList messages;       // skipped entries, failures
        int files = 0;              // entries extracted
        bool passwordUnreadable = false; // the imported FTP password cannot be decrypted here
        bool unchanged = true;      // when not ok: the project is as it was before the run
    };

    Result run(const QString &projectRoot, const QString &archive);

    // Puts right what an import cut short left in the project folder: a swap that had not
    // finished is undone from its journal, one that had is completed, and the work folders
    // are removed. Run at start and before every import; cheap when there is nothing to do.
    // An undo, like the swap itself, holds the project lock, so no save of another instance
    // runs in between. False when something could not be put back; `problem` then says what
    // and where the old items are kept. `busy`, where given, is set when the only reason was
    // another instance that held the project lock too long: nothing is lost, the undo is
    // tried again at the next start.
    static bool recoverInterrupted(const QString &projectRoot, QString *problem = nullptr,
                                   const std::function<void()> &pumpEvents = {}, bool *busy = nullptr);
};

} // namespace vcm
