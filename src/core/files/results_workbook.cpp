#include "files/results_workbook.h"

#include "files/file_failure.h"
#include "files/workbook_cell_text.h"

#include <QFile>
#include <QScopeGuard>
#include <QUrl>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace kadrum {
namespace {

// Excel's limits for links. The library refuses links past them too, but prints a warning to
// stderr for each one; here they simply stay plain text.
constexpr qsizetype kMaxLinkLength = 2079;
constexpr int kMaxLinks = 65530;  // in a sheet
constexpr uint8_t kA4Paper = 9;
// Column widths in characters of the default font: the longest line plus a margin, the header plus
// room for its filter button, at least this and at most the column's own maximum.
constexpr qsizetype kMinWidth = 10;
constexpr qsizetype kFilterButtonWidth = 4;
// Not every spreadsheet program fits a row to its wrapped text on opening (LibreOffice does not),
// so a row gets the height of its wrapped values' lines, counted at one character a width unit: a
// line of the default font takes 15 points, and Excel's tallest row is 409 points.
constexpr double kLineHeight = 15;
constexpr double kMaxRowHeight = 409;

QString Reason(lxw_error error, int systemError)
{
    QString reason = QString::fromUtf8(lxw_strerror(error));
    if (systemError != 0) reason += QStringLiteral(" (%1)").arg(qt_error_string(systemError));
    return reason;
}

Failure WriteError(const QString& path, const QString& reason)
{
    return FileFailed(QStringLiteral("Ошибка записи в файл %1: %2").arg(path, reason));
}

// Owns the library's workbook until it is closed (closing writes the file and frees it).
class Workbook {
public:
    explicit Workbook(const QString& filePath) : workbook_(workbook_new(QFile::encodeName(filePath).constData())) {}
    ~Workbook()
    {
        if (workbook_) lxw_workbook_free(workbook_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Null when the library could not make it.
    lxw_workbook* get() const { return workbook_; }
    Result<void> Close(const QString& path)
    {
        errno = 0;
        const lxw_error error = workbook_close(std::exchange(workbook_, nullptr));
        if (error != LXW_NO_ERROR) return WriteError(path, Reason(error, errno));
        return {};
    }

private:
    lxw_workbook* workbook_;
};

struct Formats {
    lxw_format* header;
    lxw_format* text;
    lxw_format* wrapped;
    lxw_format* link;
};

Formats MakeFormats(lxw_workbook* workbook)
{
    Formats f{workbook_add_format(workbook), workbook_add_format(workbook), workbook_add_format(workbook),
              workbook_add_format(workbook)};
    format_set_bold(f.header);
    for (lxw_format* cell : {f.text, f.wrapped, f.link}) format_set_align(cell, LXW_ALIGN_VERTICAL_TOP);
    format_set_text_wrap(f.wrapped);
    format_set_underline(f.link, LXW_UNDERLINE_SINGLE);
    format_set_font_color(f.link, LXW_COLOR_BLUE);
    return f;
}

// The link target for a card address, or nothing when the address cannot be a link: only valid
// http(s) addresses, percent-encoded so the library has nothing left to escape but "[" and "]"
// (each written as three characters), within Excel's length.
std::optional<QByteArray> LinkTarget(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) return std::nullopt;
    const QByteArray target = url.toEncoded();
    if (target.size() + 2 * (target.count('[') + target.count(']')) > kMaxLinkLength) return std::nullopt;
    return target;
}

qsizetype LongestLine(QStringView text, qsizetype enough)
{
    qsizetype longest = 0;
    qsizetype current = 0;
    for (QChar c : text) {
        current = c == u'\n' ? 0 : current + 1;
        longest = std::max(longest, current);
        if (longest >= enough) break;
    }
    return longest;
}

QList<double> ColumnWidths(const QList<VacancyRow>& rows)
{
    QList<qsizetype> widths;
    for (const ResultsColumn& column : kResultsColumns) widths.append(column.title.size() + kFilterButtonWidth);
    for (const VacancyRow& row : rows) {
        for (qsizetype i = 0; i < widths.size(); ++i) {
            const ResultsColumn& column = kResultsColumns[i];
            if (widths[i] >= column.maxWidth) continue;
            widths[i] = std::max(widths[i], LongestLine(row.*column.member, column.maxWidth) + 2);
        }
    }
    QList<double> result;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        result.append(double(std::clamp(widths[i], kMinWidth, kResultsColumns[i].maxWidth)));
    }
    return result;
}

// The height of the lines a wrapped value takes in a column this wide.
double WrappedHeight(QStringView value, double width)
{
    const qsizetype perLine = std::max(qsizetype(1), qsizetype(width) - 1);
    qsizetype lines = 0;
    for (QStringView paragraph : value.tokenize(u'\n'))
        lines += std::max(qsizetype(1), (paragraph.size() + perLine - 1) / perLine);
    return std::min(kMaxRowHeight, kLineHeight * double(std::max(qsizetype(1), lines)));
}

// The height of a row: that of its tallest wrapped value.
double RowHeight(const VacancyRow& row, const QList<double>& widths)
{
    double height = kLineHeight;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        const ResultsColumn& column = kResultsColumns[i];
        if (column.look == CellLook::Wrapped) height = std::max(height, WrappedHeight(row.*column.member, widths[i]));
    }
    return height;
}

// Writes the sheet; the first call the library refuses ends the writing, and is its failure.
class SheetWriter {
public:
    SheetWriter(lxw_workbook* workbook, const QString& path)
        : sheet_(workbook_add_worksheet(workbook, "Вакансии")), formats_(MakeFormats(workbook)), path_(path)
    {
    }

    Result<WorkbookReport> Write(const QList<VacancyRow>& rows)
    {
        if (!sheet_) return WriteError(path_, Reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
        WriteSheet(rows);
        if (failure_) return *failure_;
        return report_;
    }

private:
    void WriteSheet(const QList<VacancyRow>& rows)
    {
        const lxw_col_t lastColumn = lxw_col_t(kResultsColumns.size() - 1);
        const QList<double> widths = ColumnWidths(rows);
        for (lxw_col_t column = 0; column <= lastColumn; ++column) {
            Check(worksheet_set_column(sheet_, column, column, widths[column], nullptr));
        }
        for (lxw_col_t column = 0; column <= lastColumn; ++column) {
            const QByteArray title = kResultsColumns[column].title.toUtf8();
            Check(worksheet_write_string(sheet_, 0, column, title.constData(), formats_.header));
        }
        lxw_row_t sheetRow = 1;
        for (const VacancyRow& row : rows) {
            if (failure_) return;
            for (lxw_col_t column = 0; column <= lastColumn; ++column) WriteCell(sheetRow, column, row);
            if (const double height = RowHeight(row, widths); height > kLineHeight) {
                Check(worksheet_set_row(sheet_, sheetRow, height, nullptr));
            }
            ++sheetRow;
        }
        if (failure_) return;

        const lxw_row_t lastRow = lxw_row_t(rows.size());
        worksheet_freeze_panes(sheet_, 1, 0);
        Check(worksheet_autofilter(sheet_, 0, 0, lastRow, lastColumn));
        if (lastRow > 0) {
            // "00123" or a phone number as text is what the user wants, not a warning triangle.
            char range[LXW_MAX_CELL_RANGE_LENGTH];
            lxw_rowcol_to_range(range, 1, 0, lastRow, lastColumn);
            Check(worksheet_ignore_errors(sheet_, LXW_IGNORE_NUMBER_STORED_AS_TEXT, range));
        }
        // Printed: landscape A4, one page wide, the header on every page, with the grid.
        worksheet_set_landscape(sheet_);
        worksheet_set_paper(sheet_, kA4Paper);
        worksheet_fit_to_pages(sheet_, 1, 0);
        Check(worksheet_repeat_rows(sheet_, 0, 0));
        worksheet_gridlines(sheet_, LXW_SHOW_ALL_GRIDLINES);
    }

    void WriteCell(lxw_row_t row, lxw_col_t column, const VacancyRow& vacancy)
    {
        const ResultsColumn& entry = kResultsColumns[column];
        const QString& value = vacancy.*entry.member;
        if (value.isEmpty()) return;  // an empty cell
        const WorkbookCellText cell = ToWorkbookCellText(value);
        if (cell.cut) ++report_.cutCells;
        if (entry.look == CellLook::Link && links_ < kMaxLinks && !cell.cut) {
            if (const std::optional<QByteArray> target = LinkTarget(value)) {
                if (worksheet_write_url_opt(sheet_, row, column, target->constData(), formats_.link,
                                            cell.utf8.constData(), nullptr)
                    == LXW_NO_ERROR) {
                    ++links_;
                    return;
                }
            }
        }
        Check(worksheet_write_string(sheet_, row, column, cell.utf8.constData(),
                                     entry.look == CellLook::Wrapped ? formats_.wrapped : formats_.text));
    }

    void Check(lxw_error error)
    {
        if (error != LXW_NO_ERROR && !failure_) failure_ = WriteError(path_, Reason(error, 0));
    }

    lxw_worksheet* sheet_;
    Formats formats_;
    QString path_;
    WorkbookReport report_;
    int links_ = 0;
    std::optional<Failure> failure_;
};

}  // namespace

Result<WorkbookReport> WriteResultsWorkbookInto(const QString& filePath, const QString& path,
                                                const QList<VacancyRow>& rows)
{
    Workbook workbook(filePath);
    if (!workbook.get()) return WriteError(path, Reason(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
    Result<WorkbookReport> report = SheetWriter(workbook.get(), path).Write(rows);
    if (!report) return report;
    if (Result<void> closed = workbook.Close(path); !closed) return std::move(closed).Error();
    return report;
}

Result<WorkbookReport> WriteResultsWorkbook(const QString& path, const QList<VacancyRow>& rows)
{
    // The library writes the file only when the workbook is closed, and leaves what it managed to
    // write when that fails: so it writes a part file, which becomes `path` only once complete.
    const QString partPath = path + QStringLiteral(".part");
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return FileFailed(QStringLiteral("Не удалось создать файл %1: %2").arg(path, part.errorString()));
    }
    part.close();
    auto removePart = qScopeGuard([&] { QFile::remove(partPath); });

    Result<WorkbookReport> report = WriteResultsWorkbookInto(partPath, path, rows);
    if (!report) return report;
    if (std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) != 0) {
        return WriteError(path, qt_error_string(errno));
    }
    removePart.dismiss();
    return report;
}

QString CutCellsLogLine(int cutCells)
{
    return QStringLiteral("В файле Excel обрезано ячеек: %1 (полный текст в файле CSV)").arg(cutCells);
}

}  // namespace kadrum
