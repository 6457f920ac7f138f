#include "platform/dlgtemplate.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMessageBox>
#include <QSet>
#include <cstdio>
#include <cstdlib>

namespace {

// Splits one line into words; a quoted string is one word with its quotes
// taken off ("" inside it is one quotation mark, \n a line feed). Returns
// false on an unterminated string.
bool SplitLine(const QString& line, QStringList* words, QList<bool>* quoted)
{
    int i = 0;
    const int n = line.size();
    while (i < n) {
        if (line[i].isSpace()) {
            ++i;
            continue;
        }
        if (line[i] == QLatin1Char('#'))
            break;
        if (line[i] == QLatin1Char('"')) {
            QString word;
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == QLatin1Char('"')) {
                    if (i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                        word.append(QLatin1Char('"'));
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                if (line[i] == QLatin1Char('\\') && i + 1 < n && line[i + 1] == QLatin1Char('n')) {
                    word.append(QLatin1Char('\n'));
                    i += 2;
                    continue;
                }
                word.append(line[i++]);
            }
            if (!closed)
                return false;
            words->append(word);
            quoted->append(true);
            continue;
        }
        int start = i;
        while (i < n && !line[i].isSpace())
            ++i;
        words->append(line.mid(start, i - start));
        quoted->append(false);
    }
    return true;
}

bool ToInt(const QString& word, int* out)
{
    bool ok = false;
    *out = word.toInt(&ok);
    return ok;
}

const QHash<QString, DlgControl::Kind>& Kinds()
{
    static const QHash<QString, DlgControl::Kind> kinds = {
        {QStringLiteral("PUSHBUTTON"), DlgControl::PushButton},
        {QStringLiteral("DEFPUSHBUTTON"), DlgControl::DefPushButton},
        {QStringLiteral("AUTORADIOBUTTON"), DlgControl::AutoRadio},
        {QStringLiteral("AUTOCHECKBOX"), DlgControl::AutoCheck},
        {QStringLiteral("EDITTEXT"), DlgControl::Edit},
        {QStringLiteral("LISTBOX"), DlgControl::ListBox},
        {QStringLiteral("LTEXT"), DlgControl::Text},
        {QStringLiteral("GROUPBOX"), DlgControl::GroupBox},
    };
    return kinds;
}

bool SetStyle(DlgControl* c, const QString& style)
{
    if (style == QLatin1String("TABSTOP"))
        c->tabStop = true;
    else if (style == QLatin1String("GROUP"))
        c->group = true;
    else if (style == QLatin1String("BORDER"))
        c->border = true;
    else if (style == QLatin1String("READONLY"))
        c->readOnly = true;
    else if (style == QLatin1String("VSCROLL"))
        c->vscroll = true;
    else if (style == QLatin1String("NOTIFY"))
        c->notify = true;
    else
        return false;
    return true;
}

} // namespace

bool ParseTemplate(const QString& text, const QString& source, DlgTemplate* out, QString* error)
{
    DlgTemplate t;
    QSet<int> ids;
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto fail = [&](int lineNo, const QString& why) {
        *error = QStringLiteral("dialog template %1, line %2: %3").arg(source).arg(lineNo).arg(why);
        return false;
    };
    for (int ln = 0; ln < lines.size(); ++ln) {
        QStringList w;
        QList<bool> q;
        if (!SplitLine(lines[ln], &w, &q))
            return fail(ln + 1, QStringLiteral("unterminated string"));
        if (w.isEmpty())
            continue;
        const QString key = w[0];
        if (key == QLatin1String("DIALOG") && w.size() == 2) {
            t.name = w[1];
        } else if (key == QLatin1String("CAPTION") && w.size() == 2) {
            t.caption = w[1];
        } else if (key == QLatin1String("FONT") && w.size() == 3) {
            if (!ToInt(w[1], &t.pointSize))
                return fail(ln + 1, QStringLiteral("bad point size"));
            t.face = w[2];
        } else if (key == QLatin1String("FRAME") && w.size() == 5) {
            if (!ToInt(w[1], &t.x) || !ToInt(w[2], &t.y) || !ToInt(w[3], &t.cx) || !ToInt(w[4], &t.cy))
                return fail(ln + 1, QStringLiteral("bad frame"));
        } else if (key == QLatin1String("STYLE")) {
            t.styles = w.mid(1);
        } else if (key == QLatin1String("CONTROL") && w.size() >= 8) {
            DlgControl c;
            if (!ToInt(w[1], &c.id))
                return fail(ln + 1, QStringLiteral("bad control id \"%1\"").arg(w[1]));
            if (!Kinds().contains(w[2]))
                return fail(ln + 1, QStringLiteral("unknown control kind \"%1\"").arg(w[2]));
            c.kind = Kinds().value(w[2]);
            if (!q[3])
                return fail(ln + 1, QStringLiteral("control text must be quoted"));
            c.text = w[3];
            if (!ToInt(w[4], &c.x) || !ToInt(w[5], &c.y) || !ToInt(w[6], &c.cx) || !ToInt(w[7], &c.cy))
                return fail(ln + 1, QStringLiteral("bad rectangle"));
            for (int i = 8; i < w.size(); ++i) {
                if (!SetStyle(&c, w[i]))
                    return fail(ln + 1, QStringLiteral("unknown style \"%1\"").arg(w[i]));
            }
            if (c.id != -1) {
                if (ids.contains(c.id))
                    return fail(ln + 1, QStringLiteral("duplicate control id %1").arg(c.id));
                ids.insert(c.id);
            }
            t.controls.append(c);
        } else {
            return fail(ln + 1, QStringLiteral("cannot read \"%1\"").arg(lines[ln].trimmed()));
        }
    }
    if (t.name.isEmpty())
        return fail(1, QStringLiteral("no DIALOG line"));
    if (t.cx <= 0 || t.cy <= 0)
        return fail(1, QStringLiteral("no FRAME line"));
    *out = t;
    return true;
}

namespace {

QString ResourceFor(const QString& name)
{
    const QDir dir(QStringLiteral(":/resources"));
    for (const QString& file : dir.entryList({QStringLiteral("*.dlg")}, QDir::Files)) {
        if (QFileInfo(file).completeBaseName().compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(file);
    }
    return QString();
}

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
    static QHash<QString, DlgTemplate> cache;
    const QString key = name.toLower();
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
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
    return *cache.insert(key, t);
}
