/*
 * Gives Qt code its dialog templates by name from the resources compiled into the program.
 * LoadTemplate looks in its cache first, then finds the file, parses it and keeps the result. A
 * template that is absent, unreadable or wrong ends the program through Die, so callers get a
 * reference and have no error to handle.
 */
#include "platform/dlgtemplate.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <map>

// The parser always writes its message on failure, so it gets a local string here, and error
// itself may be null.
bool ParseTemplate(const QString& text, const QString& source, DlgTemplate* out, QString* error)
{
    std::string why;
    const bool ok = ParseTemplate(text.toStdString(), source.toStdString(), out, &why);
    if (!ok && error)
        *error = QString::fromStdString(why);
    return ok;
}

namespace {

// Compares without regard to case, as the cache keys do, and returns the path with the file's own
// spelling, which the resource system needs.
QString ResourceFor(const QString& name)
{
    const QDir dir(QStringLiteral(":/resources"));
    for (const QString& file : dir.entryList({QStringLiteral("*.dlg")}, QDir::Files)) {
        if (QFileInfo(file).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    }
    return QString();
}

// Never returns, which LoadTemplate relies on: it goes on after each check without a return of its
// own.
[[noreturn]] void Die(const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    QMessageBox::critical(nullptr, QStringLiteral("Error"), why);
    std::exit(3);
}

} // namespace

QStringList TemplateNames()
{
    QStringList names;
    const QDir dir(QStringLiteral(":/resources"));
    for (const QString& file : dir.entryList({QStringLiteral("*.dlg")}, QDir::Files))
        names.append(QFileInfo(file).completeBaseName());
    return names;
}

const DlgTemplate& LoadTemplate(const QString& name)
{
    // A map keeps every template where it is while others are added, so a
    // dialog's template stays valid while a sub-dialog loads its own.
    static std::map<QString, DlgTemplate> cache;
    // Lower case lets two spellings of one name share a single entry.
    const QString key = name.toLower();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    const QString path = ResourceFor(name);
    if (path.isEmpty())
        Die(QStringLiteral("dialog template \"%1\" is not among the program's resources").arg(name));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Die(QStringLiteral("dialog template \"%1\" cannot be read").arg(name));
    DlgTemplate t;
    QString error;
    if (!ParseTemplate(QString::fromUtf8(file.readAll()), name, &t, &error))
        Die(error);
    return cache.emplace(key, std::move(t)).first->second;
}
