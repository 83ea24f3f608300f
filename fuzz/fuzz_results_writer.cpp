// The results file's lines: CsvLine on any fields, and WriteResults of any table into memory.
// Input: a mode byte, then the fields separated by \x01 (see fuzz_input.h).
#include "files/results_file.h"
#include "fuzz_input.h"

#include <QBuffer>

#include <optional>
#include <vector>

using namespace kadrum;
using kadrum::fuzz::Require;

namespace {

// A minimal reader of one line in the results file's form: "field";"field" with a double quote
// inside a field written twice. Nothing when the line is not of that form.
std::optional<QStringList> ReadCsvLine(const QString& line)
{
    QStringList fields;
    qsizetype at = 0;
    if (line.isEmpty()) return fields;
    while (true) {
        if (at >= line.size() || line[at] != u'"') return std::nullopt;
        ++at;
        QString field;
        while (true) {
            if (at >= line.size()) return std::nullopt;
            if (line[at] == u'"') {
                if (at + 1 < line.size() && line[at + 1] == u'"') {
                    field += u'"';
                    at += 2;
                    continue;
                }
                ++at;
                break;
            }
            field += line[at++];
        }
        fields << field;
        if (at == line.size()) return fields;
        if (line[at] != u';') return std::nullopt;
        ++at;
    }
}

// Records the size of every write, to see the 1024-byte blocks.
class RecordingBuffer : public QBuffer {
public:
    std::vector<qint64> writes;

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        writes.push_back(size);
        return QBuffer::writeData(data, size);
    }
};

// The characters of a text as code page 1251 counts them: a surrogate pair is one character.
qsizetype Characters(const QString& text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return count;
}

void CheckWriteResults(const QStringList& values)
{
    QList<VacancyRow> table;
    const qsizetype columns = qsizetype(kResultsColumns.size());
    for (qsizetype i = 0; i < values.size(); i += columns) table.append(ResultsRow(values.mid(i, columns)));
    RecordingBuffer out;
    out.open(QIODevice::WriteOnly);
    Require(WriteResults(out, table).HasValue(), "a buffer takes every byte");

    // One byte per character, CR LF after every line.
    qsizetype expectedSize = 0;
    expectedSize += Characters(CsvLine(ResultsHeader())) + 2;
    for (const VacancyRow& row : table) expectedSize += Characters(CsvLine(ResultsFields(row))) + 2;
    const QByteArray& bytes = out.data();
    Require(bytes.size() == expectedSize, "one byte per character and CR LF per line");
    Require(bytes.endsWith("\r\n"), "the last line ends with CR LF");

    for (std::size_t i = 0; i < out.writes.size(); ++i) {
        const bool last = i + 1 == out.writes.size();
        Require(last ? out.writes[i] > 0 && out.writes[i] <= 1024 : out.writes[i] == 1024,
                "bytes reach the device in full 1024-byte blocks and one rest");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = kadrum::fuzz::TextOfInput(data, size);
    const QStringList fields = text.split(QChar(kadrum::fuzz::kSeparator));

    const std::optional<QStringList> readBack = ReadCsvLine(CsvLine(fields));
    Require(readBack && *readBack == fields, "CsvLine reads back as the same fields");

    CheckWriteResults(fields);
    return 0;
}
