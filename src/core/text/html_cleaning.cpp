#include "text/html_cleaning.h"

#include "text/html_entities.h"

#include <array>
#include <string_view>

namespace kadrum {

namespace {

// CleanHtmlText's replacement list, steps 1 to 11: each old pattern is "&", a name
// and ";", and its new pattern is one character.
struct Reference {
    std::u16string_view rest;  // the old pattern after its "&"
    char16_t replacement;
};
constexpr std::array<Reference, 11> kListReferences{{
    {u"nbsp;", u' '},   // 1
    {u"bull;", u'-'},   // 2
    {u"times;", u'x'},  // 3
    {u"quot;", u'"'},   // 4
    {u"mdash;", u'-'},  // 5
    {u"ndash;", u'-'},  // 6
    {u"laquo;", u'"'},  // 7
    {u"raquo;", u'"'},  // 8
    {u"lt;", u'<'},     // 9
    {u"gt;", u'>'},     // 10
    {u"#039;", u'\''},  // 11
}};

// Steps 1 to 12 of the replacement list in one left-to-right pass. It gives what the twelve
// ReplaceAll passes give, because:
// - each pattern of steps 1-11 holds one "&" (its first character) and one ";" (its last), so no
//   two occurrences, of the same or of different patterns, can overlap: each step replaces exactly
//   the occurrences that stood in the text before step 1;
// - no step creates an occurrence for a later step: the characters they write (space - x " < > ')
//   are neither "&" nor ";" nor any character inside the names;
// - step 12 then turns every ";" that is not the end of such an occurrence into ",".
// Every replacement is shorter than its pattern, so the result fits in the input's length.
QString ApplyReferenceSteps(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    QString result(text.size(), Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = outBegin;
    while (p != end) {
        const char16_t c = *p++;
        if (c == u';') {
            *out++ = u',';
        } else if (c == u'&') {
            const std::u16string_view after(p, static_cast<std::size_t>(end - p));
            char16_t replacement = u'&';
            for (const Reference& reference : kListReferences) {
                if (after.starts_with(reference.rest)) {
                    replacement = reference.replacement;
                    p += reference.rest.size();
                    break;
                }
            }
            *out++ = replacement;
        } else {
            *out++ = c;
        }
    }
    result.resize(out - outBegin);
    return result;
}

// Steps 13 to 15 ("<br>" to a space, CR and LF removed) and the tag stripping of step 3, in one
// left-to-right pass over the result of step 12. Equal to doing them one after the other, because:
// - "<br>" cannot overlap itself, so its occurrences are exactly the places where it begins,
//   whatever the order of the scan; each stands for the space that step 13 puts there, also inside
//   a tag being skipped (its ">" is gone by the time tags are stripped);
// - removing CR and LF afterwards creates no "<br>" (step 13 is over) and removes only characters,
//   which never start or end a tag;
// - the loop "while the text holds '<': remove from its first '<' up to and including the first
//   '>' after it, or to the end" never leaves a '<' before the place it removed from, so its next
//   first '<' is the first one after the removed piece: copying up to each '<' and skipping to just
//   after the next '>' gives the same text ("<a<b>>c" gives ">c"; an unclosed "<" removes the rest).
QString ApplyBreakLineAndTagSteps(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* const end = p + text.size();
    const auto atBreak = [end](const char16_t* at) {
        return end - at >= 4 && at[1] == u'b' && at[2] == u'r' && at[3] == u'>';  // at[0] is '<'
    };
    QString result(text.size(), Qt::Uninitialized);
    char16_t* const outBegin = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = outBegin;
    while (p != end) {
        const char16_t c = *p;
        if (c == u'\r' || c == u'\n') {
            ++p;
        } else if (c != u'<') {
            *out++ = c;
            ++p;
        } else if (atBreak(p)) {
            *out++ = u' ';
            p += 4;
        } else {
            // A tag: skip to just after the next '>' that is not part of a "<br>".
            ++p;
            while (p != end && *p != u'>') p += (*p == u'<' && atBreak(p)) ? 4 : 1;
            if (p == end) break;  // unclosed: the rest is removed
            ++p;
        }
    }
    result.resize(out - outBegin);
    return result;
}

}  // namespace

QString CleanHtmlText(const QString& text)
{
    // 1. Decode; 2. the replacement list (steps 1-12, then 13-15); 3. strip tags.
    return ApplyBreakLineAndTagSteps(ApplyReferenceSteps(DecodeHtmlEntities(text)));
}

}  // namespace kadrum
