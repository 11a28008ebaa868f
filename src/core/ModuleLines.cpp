/*
 * Splits a module file's bytes into lines ended by CR LF. The first four tab-separated fields of
 * each line are read as numbers (line number, book, chapter, verse), and the rest is the line's
 * text. next() advances m_pos one line at a time and reports the first problem it finds.
 * skipToLineOf jumps forward to the start of the line holding a byte offset. describe turns a
 * problem into readable text. decodeText and writeText turn the raw text bytes into characters
 * through a code page. A Line's text points into the bytes this object holds.
 */
#include "core/ModuleLines.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// A decimal field: blanks around it and a sign are allowed, nothing else.
std::optional<qint32> fieldNumber(const char *begin, const char *end)
{
    // " -12 " gives -12, while "", "+" and "1x" give nothing. Reading stops once the value passes
    // 0x7FFFFFFF, so "2147483648" fails instead of overflowing, and any magnitude above 2147483647
    // fails whatever its sign. Only blanks surround a field; a Tab is a separator.
    const char *p = begin;
    while (p < end && *p == ' ')
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    qint64 value = 0;
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9' && value <= 0x7FFFFFFF)
        value = value * 10 + (*p++ - '0');
    while (p < end && *p == ' ')
        ++p;
    if (p == digits || p != end || value > 0x7FFFFFFF)
        return std::nullopt;
    return qint32(negative ? -value : value);
}

// Indexed by badField - 1, for fields 1 to 4.
const char *const FieldNames[] = {"line number", "book", "chapter", "verse"};
} // namespace

ModuleLines::ModuleLines(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
}

ModuleLines::Line ModuleLines::next()
{
    Line line;
    line.start = m_pos;
    const char *data = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    // The line ends at the first line feed with a carriage return before it.
    const auto findLineFeed = [&](const char *from) {
        return static_cast<const char *>(std::memchr(from, '\n', size_t(data + n - from)));
    };
    const char *lf = findLineFeed(data + m_pos);
    // In "1\t1\t1\t1\tA\nB\r\n" the first line feed has no carriage return before it, so it stays
    // in the text, lineFeedInside is set, and the line ends at the second one. A line feed at the
    // line's very start is never a line end, and this test keeps lf[-1] from reading before the
    // line.
    while (lf && (lf == data + line.start || lf[-1] != '\r')) {
        line.lineFeedInside = true;
        lf = findLineFeed(lf + 1);
    }
    // end points at the carriage return, so size leaves out the CR LF. A last line without one
    // runs to the end of the bytes.
    const qsizetype end = lf ? lf - 1 - data : n;
    m_pos = lf ? lf + 1 - data : n;
    line.size = end - line.start;
    // A UTF-8 file may begin with its byte-order mark: it is no part of the line number.
    qsizetype first = line.start;
    if (first == 0 && n >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
        first = std::min<qsizetype>(3, end);
    // Only the first four fields matter here; the text may hold further Tabs.
    const char *fieldBegin[4] = {data + first};
    const char *fieldEnd[4] = {};
    int fieldCount = 1;
    // Each Tab closes the current field and opens the next. The fourth Tab instead starts the
    // text, and fieldCount becomes 5, which stops both scans.
    const auto tabAt = [&](qsizetype i) {
        fieldEnd[fieldCount - 1] = data + i;
        if (fieldCount < 4)
            fieldBegin[fieldCount] = data + i + 1;
        else {
            line.text = data + i + 1;
            line.textSize = end - (i + 1);
        }
        ++fieldCount;
    };
    qsizetype i = first;
#if defined(__SSE2__)
    // The number fields are short: sixteen bytes at a time hold most of them.
    const __m128i tab = _mm_set1_epi8('\t');
    // i + 16 <= n keeps each load inside the buffer. A block may run past the line into the next
    // one, so bits from end on are masked off: with end - i = 5 the mask is 0x1F.
    for (; fieldCount <= 4 && i < end && i + 16 <= n; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        auto tabs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, tab)));
        if (end - i < 16)
            tabs &= (1u << (end - i)) - 1;
        // tabs &= tabs - 1 clears the lowest set bit, so Tabs are taken in byte order.
        for (; tabs != 0 && fieldCount <= 4; tabs &= tabs - 1)
            tabAt(i + std::countr_zero(tabs));
    }
    // The step of 16 can carry i past end; the byte loop then takes only what the block loop left.
    i = std::min(i, end);
#endif
    for (; i < end && fieldCount <= 4; ++i) {
        if (data[i] == '\t')
            tabAt(i);
    }
    // Fewer than four Tabs were found, so the last field runs to the line's end.
    if (fieldCount <= 4)
        fieldEnd[fieldCount - 1] = data + end;
    line.fieldCount = fieldCount;
    if (fieldCount < 4) {
        line.problem = TooFewFields;
        return line;
    }
    qint32 *values[] = {&line.number, &line.book, &line.chapter, &line.verse};
    // The values of fields before a bad one are already stored. badField is 1-based, and badText
    // is the field as it stands, blanks included.
    for (int f = 0; f < 4; ++f) {
        const std::optional<qint32> value = fieldNumber(fieldBegin[f], fieldEnd[f]);
        if (!value) {
            line.problem = NotANumber;
            line.badField = f + 1;
            line.badText = QByteArrayView(fieldBegin[f], fieldEnd[f]);
            return line;
        }
        *values[f] = *value;
        // Every field must be at least 0, and the book must lie between 1 and MaxBook.
        const bool inRange = *value >= 0 && (f != 1 || (*value >= 1 && *value <= MaxBook));
        if (!inRange) {
            line.problem = OutOfRange;
            line.badField = f + 1;
            line.badText = QByteArrayView(fieldBegin[f], fieldEnd[f]);
            return line;
        }
    }
    if (!line.text)
        line.text = data + end; // four fields: an empty text
    return line;
}

// Moves only forward, to just after the last CR LF in [m_pos, offset). With a CR LF at bytes 8 and
// 9 and offset 15, m_pos becomes 10. When no CR LF is found, m_pos stays where it is.
void ModuleLines::skipToLineOf(qsizetype offset)
{
    offset = std::min(offset, m_bytes.size());
    if (offset <= m_pos)
        return;
    const char *data = m_bytes.constData();
    // The last line end before the offset: a line feed after a carriage return.
    // (A line feed at m_pos has the previous line's line feed before it.)
    qsizetype to = offset;
    while (const auto *lf = static_cast<const char *>(memrchr(data + m_pos, '\n', size_t(to - m_pos)))) {
        // lf > data keeps lf[-1] inside the buffer. A lone line feed is passed over, and the
        // search goes on before it.
        if (lf > data && lf[-1] == '\r') {
            m_pos = lf - data + 1;
            return;
        }
        to = lf - data;
    }
}

QString ModuleLines::describe(const Line &line)
{
    switch (line.problem) {
    case TooFewFields:
        // Size 0 means nothing stood between two line ends.
        if (line.size == 0)
            return QStringLiteral("is empty");
        return line.fieldCount == 1 ? QStringLiteral("has only 1 field")
                                    : QStringLiteral("has only %1 fields").arg(line.fieldCount);
    case NotANumber:
        return QStringLiteral("the %1 '%2' is not a number")
            .arg(QLatin1String(FieldNames[line.badField - 1]),
                 QString::fromLatin1(line.badText.data(), line.badText.size()));
    case OutOfRange:
        return QStringLiteral("the %1 '%2' is out of range")
            .arg(QLatin1String(FieldNames[line.badField - 1]),
                 QString::fromLatin1(line.badText.data(), line.badText.size()));
    case WellFormed:
        break;
    }
    return QString();
}

QString ModuleLines::decodeText(const Line &line, int codePage)
{
    // Code page 0 stands for the system's ANSI code page. Lone line feeds kept in the text are
    // then replaced by LineFeedShownAs.
    QString text =
        CodePage::decode(line.text, line.textSize, codePage == 0 ? CodePage::SystemAnsi : codePage);
    if (line.lineFeedInside)
        text.replace(QLatin1Char('\n'), QChar(LineFeedShownAs));
    return text;
}

qsizetype ModuleLines::maxTextLength(const Line &line, int codePage)
{
    // Uses the same code-page choice as decodeText and writeText, asking CodePage for its longest
    // decoding of textSize bytes.
    return CodePage::maxDecodedLength(line.textSize, codePage == 0 ? CodePage::SystemAnsi : codePage);
}

qsizetype ModuleLines::writeText(const Line &line, int codePage, QChar *out)
{
    // Decodes like decodeText but into the caller's buffer and returns the count written. The
    // replacement touches only those characters.
    const qsizetype written =
        CodePage::decodeInto(line.text, line.textSize, codePage == 0 ? CodePage::SystemAnsi : codePage, out);
    if (line.lineFeedInside)
        std::replace(out, out + written, QChar(QLatin1Char('\n')), QChar(LineFeedShownAs));
    return written;
}
