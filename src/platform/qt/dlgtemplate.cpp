#include "platform/qt/dlgtemplate.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <map>

bool ParseTemplate(const QString& text, const QString& source, DlgTemplate* out, QString* error)
{
    return ParseTemplate(text, source, ProgramControlNames(), out, error);
}

bool ParseTemplate(const QString& text, const QString& source, std::span<const ControlName> names, DlgTemplate* out,
                   QString* error)
{
    std::string why;
    const bool ok = ParseTemplate(text.toStdString(), source.toStdString(), names, out, &why);
    if (!ok && error)
        *error = QString::fromStdString(why);
    return ok;
}

namespace {

// The template files among the resources, in the folder's order. The suffix is
// told here and not by a name filter, which would be a regular expression
// (PCRE2 and its compiler, half a megabyte brought into memory).
QStringList TemplateFiles(const QDir& dir)
{
    QStringList files = dir.entryList(QDir::Files);
    files.removeIf([](const QString& file) { return !file.endsWith(QLatin1String(".dlg"), Qt::CaseInsensitive); });
    return files;
}

QString ResourceFor(const QString& name)
{
    const QDir dir(QStringLiteral(":/resources"));
    // The program names its templates as their files are named.
    const QString exact = dir.filePath(name + QLatin1String(".dlg"));
    if (!name.isEmpty() && QFileInfo(exact).isFile())
        return exact;
    for (const QString& file : TemplateFiles(dir)) {
        if (QFileInfo(file).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    }
    return QString();
}

} // namespace

[[noreturn]] void Die(const std::string& why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    QMessageBox::critical(nullptr, QStringLiteral("Error"), QString::fromStdString(why));
    std::exit(3);
}

QStringList TemplateNames()
{
    QStringList names;
    for (const QString& file : TemplateFiles(QDir(QStringLiteral(":/resources"))))
        names.append(QFileInfo(file).completeBaseName());
    return names;
}

const DlgTemplate& LoadTemplate(const QString& name)
{
    // A map keeps every template where it is while others are added, so a
    // dialog's template stays valid while a sub-dialog loads its own.
    static std::map<QString, DlgTemplate> cache;
    const QString key = name.toLower();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    const QString path = ResourceFor(name);
    if (path.isEmpty())
        Die(QStringLiteral("dialog template \"%1\" is not among the program's resources").arg(name).toStdString());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Die(QStringLiteral("dialog template \"%1\" cannot be read").arg(name).toStdString());
    DlgTemplate t;
    QString error;
    if (!ParseTemplate(QString::fromUtf8(file.readAll()), name, &t, &error))
        Die(error.toStdString());
    return cache.emplace(key, std::move(t)).first->second;
}
