// CalendarDelegate between a model and a calendar editor, as an item view uses it: rows of any
// stored value (dates, date-times, texts that start like dates or not, numbers, bytes, NULLs of a
// type), an editor with any range, and now and then a date the user picks. A row the user left
// alone is never written; a written row reads back as the date picked, keeping a date-time's time
// and the rest of a text; the editor never holds a date outside its range.
#include <QDataStream>
#include <QDateTime>
#include <QStandardItemModel>
#include <QTest>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <brookvale/calendardelegate.h>
#include <brookvale/calendarwidget.h>

#include "fuzz_support.h"

namespace {

using brookvale::CalendarDelegate;
using brookvale::CalendarWidget;
using bv::fuzz::Bytes;
using bv::fuzz::Check;

constexpr int kMostRows = 8;
constexpr int kMostSteps = 16;

QDate RandomDate(Bytes& in)
{
    switch (in.U8() % 4) {
    case 0: return QDate(in.Interesting(), in.Interesting(), in.Interesting());
    case 1: return QDate::fromJulianDay(in.I32());
    case 2: return QDate(100, 1, 1).addDays(static_cast<int16_t>(in.U16()) % 300);
    default: return QDate(2024, 1, 15).addDays(static_cast<int16_t>(in.U16()) % 800);
    }
}

QString RandomText(Bytes& in)
{
    const std::string tail = in.Text(24);
    const QString rest = QString::fromUtf8(tail.data(), static_cast<qsizetype>(tail.size()));
    if (in.U8() & 1) return rest;
    return RandomDate(in).toString(Qt::ISODate) + rest;
}

QVariant RandomStored(Bytes& in)
{
    switch (in.U8() % 12) {
    case 0: return {};
    case 1: return QVariant(QMetaType(QMetaType::QDate));
    case 2: return QVariant(QMetaType(QMetaType::QString));
    case 3:
    case 4: return RandomDate(in);
    case 5: return QDateTime(RandomDate(in), QTime::fromMSecsSinceStartOfDay(in.U32() % 86400000));
    case 6:
    case 7: return RandomText(in);
    case 8: return in.Interesting();
    case 9: return in.R8();
    case 10: return QByteArray::fromStdString(in.Text(16));
    default: return QTime(in.U8() % 24, in.U8() % 60);
    }
}

std::string Describe(const QVariant& value)
{
    return std::string(value.metaType().name() ? value.metaType().name() : "none") + " " +
           value.toString().left(40).toStdString() + (value.isNull() ? " (null)" : "");
}

// Byte for byte, type and all: as a stream keeps them (a NaN is the same NaN).
QByteArray Stored(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

bool Same(const QVariant& a, const QVariant& b) { return Stored(a) == Stored(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in(data, size);
    const int rows = 1 + in.U8() % kMostRows;
    QStandardItemModel model(rows, 1);
    for (int row = 0; row < rows; ++row) {
        model.setData(model.index(row, 0), RandomStored(in), Qt::EditRole);
    }
    CalendarDelegate delegate;
    CalendarWidget editor;
    std::unique_ptr<CalendarWidget> again;  // a second editor, made once a row is written
    if (in.U8() & 1) editor.setDateRange(RandomDate(in), RandomDate(in));
    for (int step = 0; step < kMostSteps && !in.Empty(); ++step) {
        const QModelIndex index = model.index(in.U8() % rows, 0);
        const QVariant before = index.data(Qt::EditRole);
        delegate.setEditorData(&editor, index);
        Check(editor.hasDate() == editor.date().isValid(), "hasDate disagrees with date for " + Describe(before));
        if (editor.hasDate()) {
            Check(editor.minimumDate() <= editor.date() && editor.date() <= editor.maximumDate(),
                  "the editor shows a date outside its range for " + Describe(before));
        }
        const uint8_t action = in.U8() % 4;
        if (action == 1) editor.setDate(RandomDate(in));
        if (action == 2) QTest::keyClick(&editor, in.U8() & 1 ? Qt::Key_Right : Qt::Key_PageDown);
        if (action == 3) editor.setDateRange(RandomDate(in), RandomDate(in));
        const QDate picked = editor.date();
        const bool moved = picked != QDate() && action != 0;
        delegate.setModelData(&editor, &model, index);
        const QVariant after = index.data(Qt::EditRole);
        if (action == 0) {
            Check(Same(before, after), "an untouched row was written: " + Describe(before) + " became " + Describe(after));
            continue;
        }
        if (!moved || Same(before, after)) continue;
        // What was written shows as the date picked, in a fresh editor as in this one.
        if (!again) again = std::make_unique<CalendarWidget>();
        delegate.setEditorData(again.get(), index);
        Check(again->date() == picked || picked < again->minimumDate() || picked > again->maximumDate(),
              "wrote " + Describe(after) + " for " + picked.toString(Qt::ISODate).toStdString() + " over " +
                  Describe(before));
        if (before.metaType().id() == QMetaType::QDateTime && after.metaType().id() == QMetaType::QDateTime) {
            Check(after.toDateTime().time() == before.toDateTime().time(), "a date-time lost its time: " + Describe(before));
        }
        if (before.metaType().id() == QMetaType::QString && after.metaType().id() == QMetaType::QString &&
            before.toString().size() > 10) {
            Check(after.toString().mid(10) == before.toString().mid(10), "a text lost its rest: " + Describe(before));
        }
    }
    return 0;
}
