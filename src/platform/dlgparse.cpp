/*
 * Turns the text of a dialog template into a DlgTemplate and answers questions about the result.
 * ParseTemplate cuts the text into lines, SplitLine cuts each line into words, and the first word
 * decides how the rest is read into a local template. Once all controls are there, Arrange fills
 * in groups, tab stops and label indexes, since these depend on a control's neighbours. The
 * caller's template is written only when everything succeeded; the first error ends the parse.
 * SpokenName and FirstTabStop rely on what Arrange worked out, so they expect a parsed template.
 */
#include "platform/dlgparse.h"

#include <cctype>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <set>

namespace {

// The flag outlives the quotes themselves, so that the parser can still tell the text "97" from
// the number 97.
struct Word {
    std::string text;
    bool quoted = false;
};

// The carriage return counts as a blank, so lines ending in CR LF read the same as those ending in
// LF alone.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Splits one line into words; a quoted string is one word with its quotes
// taken off ("" inside it is one quotation mark, \n a line feed). Returns
// false on an unterminated string.
bool SplitLine(std::string_view line, std::vector<Word>* words)
{
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        // A comment starts only where a word could: in AB#C the sign is part of the word, and
        // within quotes it is text.
        if (line[i] == '#')
            break;
        if (line[i] == '"') {
            Word word{std::string(), true};
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    // Looks one character ahead before ending the string: "a""b" is the one word
                    // a"b, where stopping at the first inner quotation mark would give two words,
                    // a and b.
                    if (i + 1 < n && line[i + 1] == '"') {
                        word.text.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                // Only \n is an escape; a backslash before anything else stays in the text as it
                // is.
                if (line[i] == '\\' && i + 1 < n && line[i + 1] == 'n') {
                    word.text.push_back('\n');
                    i += 2;
                    continue;
                }
                word.text.push_back(line[i++]);
            }
            if (!closed)
                return false;
            words->push_back(std::move(word));
            continue;
        }
        const size_t start = i;
        while (i < n && !IsBlank(line[i]))
            ++i;
        words->push_back(Word{std::string(line.substr(start, i - start)), false});
    }
    return true;
}

// Takes a whole decimal number or nothing: 12x is refused although from_chars reads the 12, and so
// is a number too large for int. *out may have changed even when the result is false.
bool ToInt(const std::string& word, int* out)
{
    const char* first = word.data();
    const char* last = first + word.size();
    // from_chars accepts a minus sign but no plus sign, so a plus is stepped over first.
    if (first != last && *first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, last, *out);
    return ec == std::errc() && end == last && first != last;
}

// Names must match exactly, capitals included; on false *kind is left as it was.
bool KindOf(const std::string& word, DlgControl::Kind* kind)
{
    static const struct {
        const char* name;
        DlgControl::Kind kind;
    } kinds[] = {
        {"PUSHBUTTON", DlgControl::PushButton},   {"DEFPUSHBUTTON", DlgControl::DefPushButton},
        {"AUTORADIOBUTTON", DlgControl::AutoRadio}, {"AUTOCHECKBOX", DlgControl::AutoCheck},
        {"EDITTEXT", DlgControl::Edit},             {"LISTBOX", DlgControl::ListBox},
        {"LTEXT", DlgControl::Text},                {"GROUPBOX", DlgControl::GroupBox},
    };
    for (const auto& k : kinds) {
        if (word == k.name) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

// Only switches flags on, so the order of the styles and any repeats make no difference.
bool SetStyle(DlgControl* c, const std::string& style)
{
    if (style == "TABSTOP")
        c->tabStop = true;
    else if (style == "GROUP")
        c->group = true;
    else if (style == "BORDER")
        c->border = true;
    else if (style == "READONLY")
        c->readOnly = true;
    else if (style == "VSCROLL")
        c->vscroll = true;
    else if (style == "NOTIFY")
        c->notify = true;
    else
        return false;
    return true;
}

bool KnownDialogStyle(const std::string& style)
{
    return style == "POPUP" || style == "VISIBLE" || style == "CAPTION" || style == "MODALFRAME" ||
           style == "SYSMENU";
}

std::string Trimmed(std::string_view s)
{
    size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a]))
        ++a;
    while (b > a && IsBlank(s[b - 1]))
        --b;
    return std::string(s.substr(a, b - a));
}

// The label of an edit box or list: the nearest static text (or check box)
// just to its left on its first line, else the nearest one just above it;
// -1 when there is neither.
int LabelOf(const std::vector<DlgControl>& controls, const DlgControl& c)
{
    int best = -1;
    int bestDist = 1 << 30;
    // Caps the height of a tall list box at 14 units, so that a text halfway down its side does
    // not count as being on its first line.
    const int firstLine = std::min(c.cy, 14);
    for (size_t i = 0; i < controls.size(); ++i) {
        const DlgControl& l = controls[i];
        if (l.kind != DlgControl::Text && l.kind != DlgControl::AutoCheck)
            continue;
        if (Trimmed(l.text).empty())
            continue;
        // With a text at 97 23 40 8 and an edit box at 139 21 28 12, the text's middle is 27,
        // within 19 to 35, and the gap is 139 - 137 = 2, so the distance is 2.
        const int lMid = l.y + l.cy / 2;
        const bool sameRow = lMid >= c.y - 2 && lMid <= c.y + firstLine + 2;
        const int gap = c.x - (l.x + l.cx);
        int dist = -1;
        // A text beside the control scores 0 to 40 and one above it at least 980, so a text on the
        // row wins over any above. Among those above, one unit of height weighs as much as ten
        // sideways.
        if (sameRow && l.x < c.x && gap >= -4 && gap <= 40)
            dist = std::max(gap, 0);
        else if (l.y + l.cy <= c.y + 2 && c.y - (l.y + l.cy) <= 16 && l.x <= c.x + c.cx && l.x + l.cx >= c.x - 80)
            dist = 1000 + (c.y - (l.y + l.cy)) * 10 + std::abs(l.x - c.x);
        // Of two equally near texts the earlier one in the list stays.
        if (dist >= 0 && dist < bestDist) {
            bestDist = dist;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Groups, tab stops and labels, as the header describes them; the line of
// the first control whose label does not come just before it, else 0.
size_t Arrange(std::vector<DlgControl>& controls, const std::vector<size_t>& lines)
{
    bool previousRadio = false;
    for (size_t i = 0; i < controls.size(); ++i) {
        DlgControl& c = controls[i];
        const bool radio = c.kind == DlgControl::AutoRadio;
        const bool runStart = radio && (c.group || !previousRadio);
        // The list text, radio, radio, button gets groups at 0, 1 and 3 and, from the next test, a
        // tab stop at 1.
        if (i == 0 || runStart || (previousRadio && !radio))
            c.group = true;
        if (runStart)
            c.tabStop = true;
        previousRadio = radio;
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        DlgControl& c = controls[i];
        if (c.kind != DlgControl::Edit && c.kind != DlgControl::ListBox)
            continue;
        c.label = LabelOf(controls, c);
        // A control without a label passes; one whose label is at index 2 must itself be at index
        // 3. Line numbers count from 1, so the final 0 cannot be taken for a line.
        if (c.label >= 0 && static_cast<size_t>(c.label) + 1 != i)
            return lines[i];
    }
    return 0;
}

} // namespace

// The label is an index into templ.controls, so c must belong to this same template.
std::string SpokenName(const DlgTemplate& templ, const DlgControl& c)
{
    return SpokenText(c.label >= 0 ? templ.controls[static_cast<size_t>(c.label)].text : templ.caption);
}

// Finds the runs of radio buttons again by the group flags. A radio button's own tabStop flag is
// not looked at, because the run's tab stop moves with the checked button.
int FirstTabStop(const DlgTemplate& templ, const std::function<bool(size_t)>& enabled,
                 const std::function<bool(size_t)>& checked)
{
    const std::vector<DlgControl>& controls = templ.controls;
    for (size_t i = 0; i < controls.size(); ++i) {
        const DlgControl& c = controls[i];
        if (c.kind != DlgControl::AutoRadio) {
            if (c.tabStop && enabled(i))
                return static_cast<int>(i);
            continue;
        }
        // A run of radio buttons: from its first (which starts a group) to
        // the first control that does not continue it.
        size_t end = i + 1;
        while (end < controls.size() && controls[end].kind == DlgControl::AutoRadio && !controls[end].group)
            ++end;
        // In a run at 3 to 5 with 4 checked, only 4 is asked about; if it is not enabled, the
        // whole run is passed over and the search goes on at 6. With none checked, 3 stands for
        // the run.
        size_t stop = i;
        for (size_t r = i; r < end; ++r) {
            if (checked(r)) {
                stop = r;
                break;
            }
        }
        if (enabled(stop))
            return static_cast<int>(stop);
        i = end - 1;
    }
    return -1;
}

// Blanks are trimmed before each look at the last character, so a colon followed by blanks is
// found too: "&Prestige :" becomes "Prestige :", then "Prestige".
std::string SpokenText(std::string text)
{
    text = text.substr(0, text.find('\n'));
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    text = Trimmed(text);
    while (!text.empty() && text.back() == ':')
        text = Trimmed(text.substr(0, text.size() - 1));
    return text;
}

namespace {

// The program's control names (resources/resource.h), and the system's own.
#define REDAR_CONTROL_NAME(name, value) {#name, value},
constexpr ControlName kProgramNames[] = {
    {"IDOK", 1},
    {"IDCANCEL", 2},
    REDAR_CONTROL_IDS(REDAR_CONTROL_NAME)
};
#undef REDAR_CONTROL_NAME

} // namespace

// The span looks into a static array, so it stays valid as long as the program runs.
std::span<const ControlName> ProgramControlNames()
{
    return kProgramNames;
}

bool ParseTemplate(std::string_view text, std::string_view source, DlgTemplate* out, std::string* error)
{
    return ParseTemplate(text, source, ProgramControlNames(), out, error);
}

bool ParseTemplate(std::string_view text, std::string_view source, std::span<const ControlName> names,
                   DlgTemplate* out, std::string* error)
{
    DlgTemplate t;
    std::set<int> ids;
    std::vector<size_t> lines; // of the controls
    // Writes *error without a test for null, so the caller must always pass a string.
    auto fail = [&](size_t lineNo, const std::string& why) {
        *error = "dialog template " + std::string(source) + ", line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    size_t ln = 0;
    size_t at = 0;
    // The <= gives even an empty text one pass, which then fails for want of a DIALOG line. After
    // the last line, at is one past the size and the loop ends.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++ln;
        std::vector<Word> w;
        if (!SplitLine(line, &w))
            return fail(ln, "unterminated string");
        if (w.empty())
            continue;
        const std::string& key = w[0].text;
        // The word counts belong to the match: a known keyword with the wrong number of words fits
        // no branch and ends in the "cannot read" error.
        if (key == "DIALOG" && w.size() == 2) {
            t.name = w[1].text;
        } else if (key == "CAPTION" && w.size() == 2) {
            t.caption = w[1].text;
        } else if (key == "FONT" && w.size() == 3) {
            if (!ToInt(w[1].text, &t.pointSize))
                return fail(ln, "bad point size");
            t.face = w[2].text;
        } else if (key == "FRAME" && w.size() == 5) {
            if (!ToInt(w[1].text, &t.x) || !ToInt(w[2].text, &t.y) || !ToInt(w[3].text, &t.cx) ||
                !ToInt(w[4].text, &t.cy))
                return fail(ln, "bad frame");
        } else if (key == "STYLE") {
            // A later STYLE line replaces the styles of an earlier one instead of adding to them.
            t.styles.clear();
            for (size_t i = 1; i < w.size(); ++i) {
                if (!KnownDialogStyle(w[i].text))
                    return fail(ln, "unknown dialog style \"" + w[i].text + "\"");
                t.styles.push_back(w[i].text);
            }
        } else if (key == "CONTROL" && w.size() >= 8) {
            DlgControl c;
            const auto named = std::find_if(names.begin(), names.end(),
                                            [&](const ControlName& n) { return w[1].text == n.name; });
            if (named == names.end())
                return fail(ln, "unknown control name \"" + w[1].text + "\" (the names are in resources/resource.h)");
            c.name = named->name;
            c.id = named->id;
            if (!KindOf(w[2].text, &c.kind))
                return fail(ln, "unknown control kind \"" + w[2].text + "\"");
            // Catches a forgotten text: CONTROL IDOK LTEXT 97 23 40 8 TABSTOP has the eight words
            // asked for, but 97 stands where the text belongs.
            if (!w[3].quoted)
                return fail(ln, "control text must be quoted");
            c.text = w[3].text;
            if (!ToInt(w[4].text, &c.x) || !ToInt(w[5].text, &c.y) || !ToInt(w[6].text, &c.cx) ||
                !ToInt(w[7].text, &c.cy))
                return fail(ln, "bad rectangle");
            for (size_t i = 8; i < w.size(); ++i) {
                if (!SetStyle(&c, w[i].text))
                    return fail(ln, "unknown style \"" + w[i].text + "\"");
            }
            // The value -1 may repeat; any other must be new to the set.
            if (c.id != -1) {
                if (!ids.insert(c.id).second)
                    return fail(ln, "control " + c.name + " has the value " + std::to_string(c.id) +
                                        " of another control of the dialog");
            }
            // Both lists grow together, so one index serves a control and its line.
            t.controls.push_back(std::move(c));
            lines.push_back(ln);
        } else {
            return fail(ln, "cannot read \"" + Trimmed(line) + "\"");
        }
    }
    if (t.name.empty())
        return fail(1, "no DIALOG line");
    // The size starts at 0, so this finds a missing FRAME line as well as one without a positive
    // width and height.
    if (t.cx <= 0 || t.cy <= 0)
        return fail(1, "no FRAME line");
    if (const size_t bad = Arrange(t.controls, lines)) {
        // No two controls share a line, so the line number leads back to the one control it came
        // from.
        const size_t i = static_cast<size_t>(std::find(lines.begin(), lines.end(), bad) - lines.begin());
        const DlgControl& c = t.controls[i];
        return fail(bad, "the label \"" + t.controls[static_cast<size_t>(c.label)].text + "\" of control " + c.name +
                             " must come just before it");
    }
    *out = std::move(t);
    return true;
}
