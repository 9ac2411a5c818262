// The stamps are kept by font (every field of its description) and by the text and character
// count as given, so a hit converts nothing. The cache forgets everything when the application's
// fonts change, and starts over when it is full rather than growing with the texts a program draws.
#include "platform/text_stamps.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/qt/gdi_qt.h"

namespace bv {

namespace {

// A text whose stamp area (its box and the margin around it) is larger is rasterised afresh,
// clipped, on every call.
constexpr int64_t kMaxStampPixels = int64_t{1} << 18;
constexpr size_t kMaxTexts = 2048;
constexpr size_t kMaxKeptRuns = size_t{1} << 20;

// The first `count` characters (code points) of UTF-8 text.
QString CharactersOf(std::string_view text, int count)
{
    const QString all = QString::fromUtf8(text.data(), qsizetype(text.size()));
    qsizetype end = 0;
    for (int n = 0; n < count && end < all.size(); ++n) {
        const bool isPair = all[end].isHighSurrogate() && end + 1 < all.size() && all[end + 1].isLowSurrogate();
        end += isPair ? 2 : 1;
    }
    return all.left(end);
}

struct TextKeyView {
    const FontDesc& Font;
    std::string_view Text;
    int Count;
    double Ratio;
};

struct TextKey {
    explicit TextKey(const TextKeyView& view)
        : Font(view.Font), Text(view.Text), Count(view.Count), Ratio(view.Ratio)
    {
    }
    TextKeyView View() const { return {Font, Text, Count, Ratio}; }

    FontDesc Font;
    std::string Text;
    int Count;
    double Ratio;
};

const TextKeyView& ViewOf(const TextKeyView& key) { return key; }
TextKeyView ViewOf(const TextKey& key) { return key.View(); }

void Mix(size_t& hash, size_t value) { hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); }

// Lookups take a view, so a hit copies neither the font name nor the text.
struct TextKeyHash {
    using is_transparent = void;
    template <class Key>
    size_t operator()(const Key& key) const
    {
        const TextKeyView view = ViewOf(key);
        size_t hash = std::hash<std::string_view>{}(view.Text);
        Mix(hash, std::hash<std::string_view>{}(view.Font.Name));
        Mix(hash, std::hash<int64_t>{}(view.Font.SizeCy));
        Mix(hash, size_t(uint16_t(view.Font.Weight)) | size_t(uint16_t(view.Font.Charset)) << 16 |
                      size_t(view.Font.Italic) << 32 | size_t(view.Font.Underline) << 33 |
                      size_t(view.Font.Strikethrough) << 34);
        Mix(hash, std::hash<int>{}(view.Count));
        Mix(hash, std::hash<double>{}(view.Ratio));
        return hash;
    }
};

struct TextKeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        const TextKeyView x = ViewOf(a);
        const TextKeyView y = ViewOf(b);
        return x.Count == y.Count && x.Ratio == y.Ratio && x.Text == y.Text && x.Font.Name == y.Font.Name &&
               x.Font.SizeCy == y.Font.SizeCy && x.Font.Weight == y.Font.Weight &&
               x.Font.Charset == y.Font.Charset && x.Font.Italic == y.Font.Italic &&
               x.Font.Underline == y.Font.Underline && x.Font.Strikethrough == y.Font.Strikethrough;
    }
};

// The device pixels with at least half coverage of the text drawn with its box's top-left
// corner at the origin, inside the device box (left, top)-(right, bottom): drawn into a mask of
// exactly that box, and given relative to the mask's own corner, so no run's coordinate can
// overflow. Above ratio 1 the painter scales the logical font, so the glyphs are rasterised at the
// device resolution and keep the logical layout.
std::vector<TextRun> RunsIn(const QFont& font, const QString& text, int64_t ascent, double ratio, int64_t left,
                            int64_t top, int64_t right, int64_t bottom)
{
    std::vector<TextRun> runs;
    if (right <= left || bottom <= top) return runs;
    QImage mask(int(right - left), int(bottom - top), QImage::Format_ARGB32_Premultiplied);
    if (mask.isNull()) return runs;
    mask.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    mask.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        if (ratio == 1.0) {
            painter.drawText(QPointF(double(-left), double(-top + ascent)), text);
        } else {
            painter.translate(double(-left), double(-top));
            painter.scale(ratio, ratio);
            painter.drawText(QPointF(0.0, double(ascent)), text);
        }
    }
    const int width = mask.width();
    for (int row = 0; row < mask.height(); ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(row));
        for (int column = 0; column < width;) {
            if (qAlpha(line[column]) < 128) {
                ++column;
                continue;
            }
            const int start = column;
            while (column < width && qAlpha(line[column]) >= 128) ++column;
            runs.push_back({row, start, column});
        }
    }
    return runs;
}

class StampCache {
public:
    struct Entry {
        TextStamp Stamp;
        bool IsRasterised = false;  // runs made, or found too large to keep
    };

    // The GUI application, found with a cast only when the application object is another than
    // last time; nullptr without one. Forgets everything when the application changes or its
    // fonts do.
    QGuiApplication* Application()
    {
        QCoreApplication* instance = QCoreApplication::instance();
        if (instance == m_instance && m_application == m_gui) return m_gui;
        m_instance = instance;
        m_gui = qobject_cast<QGuiApplication*>(instance);
        if (m_application != m_gui) {
            Clear();
            m_application = m_gui;
            if (m_gui != nullptr)
                QObject::connect(m_gui, &QGuiApplication::fontDatabaseChanged, m_gui, [this] { Clear(); });
        }
        return m_gui;
    }

    // A caption is measured, then drawn: the second ask for the same text finds the entry of the
    // first without hashing it again.
    const Entry* Find(const TextKeyView& key)
    {
        if (m_last != nullptr && TextKeyEqual{}(m_lastKey.View(), key)) return m_last;
        const auto found = m_entries.find(key);
        if (found == m_entries.end()) return nullptr;
        Remember(found->first, found->second);
        return &found->second;
    }

    const Entry& Put(const TextKeyView& key, Entry entry)
    {
        if (const auto old = m_entries.find(key); old != m_entries.end()) m_keptRuns -= old->second.Stamp.Runs.size();
        if (m_entries.size() >= kMaxTexts || m_keptRuns + entry.Stamp.Runs.size() > kMaxKeptRuns) Clear();
        m_keptRuns += entry.Stamp.Runs.size();
        const auto put = m_entries.insert_or_assign(TextKey(key), std::move(entry)).first;
        Remember(put->first, put->second);
        return put->second;
    }

    void Clear()
    {
        m_entries.clear();
        m_keptRuns = 0;
        m_last = nullptr;
    }

private:
    void Remember(const TextKey& key, const Entry& entry)
    {
        m_lastKey.Font = key.Font;
        m_lastKey.Text = key.Text;
        m_lastKey.Count = key.Count;
        m_lastKey.Ratio = key.Ratio;
        m_last = &entry;
    }

    std::unordered_map<TextKey, Entry, TextKeyHash, TextKeyEqual> m_entries;
    size_t m_keptRuns = 0;
    TextKey m_lastKey{TextKeyView{FontDesc{}, {}, 0, 0.0}};
    const Entry* m_last = nullptr;  // an entry of m_entries, found or put last
    QPointer<QGuiApplication> m_application;
    QCoreApplication* m_instance = nullptr;  // compared only, never used
    QGuiApplication* m_gui = nullptr;
};

// Text is drawn on the user-interface thread only, so one cache serves the process.
StampCache g_stamps;

int64_t DeviceLength(int64_t logical, double ratio)
{
    return ratio == 1.0 ? logical : static_cast<int64_t>(std::ceil(double(logical) * ratio));
}

}  // namespace

void ForgetTextStamps() { g_stamps.Clear(); }

bool HasTextFonts() { return g_stamps.Application() != nullptr; }

const TextStamp* StampOfText(const FontDesc& font, std::string_view text, int count, bool withRuns,
                             double deviceRatio)
{
    if (g_stamps.Application() == nullptr) return nullptr;
    // Measures alone are the same at every ratio.
    const double ratio = withRuns ? deviceRatio : 1.0;
    const TextKeyView key{font, text, count, ratio};
    if (const StampCache::Entry* found = g_stamps.Find(key); found && (found->IsRasterised || !withRuns))
        return &found->Stamp;

    // Nothing of the cache is held while Qt works: a change of the fonts would clear it.
    StampCache::Entry entry;
    const QFont qtFont = QFontOf(font);
    const QString characters = CharactersOf(text, count);
    const QFontMetrics metrics(qtFont);
    TextStamp& stamp = entry.Stamp;
    stamp.Width = metrics.horizontalAdvance(characters);
    stamp.Height = metrics.height();
    stamp.Ascent = metrics.ascent();
    stamp.DeviceWidth = DeviceLength(stamp.Width, ratio);
    stamp.DeviceHeight = DeviceLength(stamp.Height, ratio);
    stamp.DeviceMargin = stamp.DeviceHeight;
    if (withRuns) {
        const int64_t margin = stamp.DeviceMargin;
        const int64_t left = -margin;
        const int64_t top = -margin;
        const int64_t right = stamp.DeviceWidth + margin;
        const int64_t bottom = stamp.DeviceHeight + margin;
        if (right <= left || bottom <= top || (right - left) * (bottom - top) <= kMaxStampPixels) {
            stamp.Runs = RunsIn(qtFont, characters, stamp.Ascent, ratio, left, top, right, bottom);
            for (TextRun& run : stamp.Runs) {
                run.Dy -= int32_t(margin);
                run.Dx0 -= int32_t(margin);
                run.Dx1 -= int32_t(margin);
            }
            stamp.HasRuns = true;
        }
        entry.IsRasterised = true;
    }
    return &g_stamps.Put(key, std::move(entry)).Stamp;
}

std::vector<TextRun> RasteriseText(const FontDesc& font, std::string_view text, int count, double deviceRatio,
                                   int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    if (!HasTextFonts()) return {};
    const QFont qtFont = QFontOf(font);
    const QFontMetrics metrics(qtFont);
    return RunsIn(qtFont, CharactersOf(text, count), metrics.ascent(), deviceRatio, left, top, right, bottom);
}

}  // namespace bv
