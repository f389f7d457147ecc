#pragma once

#include <QString>

namespace vcm {

// The project folder: the folder of the program file. Every stored path is relative to it
// and written with backslashes ("daten\basis.kiv"); this is the one place that maps such a
// path onto the file system.
class ProjectFolder
{
public:
    explicit ProjectFolder(QString root);

    // The folder of the running program file.
    static ProjectFolder fromApplication();

    // The project folder the windows work on: set once at start (tests set a temporary
    // folder). Core classes take their folder as a constructor argument instead.
    static const ProjectFolder &current();
    static void setCurrent(const ProjectFolder &folder);

    const QString &root() const { return m_root; }

    // Maps a stored relative path ("daten\basis.kiv") to a local path. Each component is
    // looked up exactly first; when it does not exist, a case-insensitive match in the
    // folder is taken (project folders made on Windows may say "Daten\Basis.kiv"). A
    // component that exists in neither form is kept as written, so the result also serves
    // for creating new files.
    QString path(const QString &stored) const;

    // The same for an absolute base folder instead of the project root.
    static QString resolve(const QString &base, const QString &stored);

    // True when a stored relative path stays inside its base: no empty, "." or ".."
    // component, no drive letter, no leading separator.
    static bool isSafeRelative(const QString &stored);

private:
    QString m_root;
};

} // namespace vcm
