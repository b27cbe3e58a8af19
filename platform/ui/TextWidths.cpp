#include "platform/ui/TextWidths.h"

#include <QFontMetrics>
#include <QSet>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <latch>
#include <vector>

namespace uidetail {

namespace {

// Below this many distinct texts for each thread, starting the threads costs more than it saves.
constexpr qsizetype kTextsPerThread = 1024;
constexpr int kMaxThreads = 8;

int widestOf(const QFontMetrics& metrics, const QString* first, const QString* last)
{
    int widest = 0;
    for (; first != last; ++first) widest = std::max(widest, metrics.horizontalAdvance(*first));
    return widest;
}

// A copy of the font that shares nothing with the original. A font shared between threads would
// have each thread throw away the others' font engines on every measurement (they are cached for
// each thread), which serialises the work on the font database's lock.
QFont ownCopy(const QFont& font)
{
    QFont copy(font);
    const bool kerning = font.kerning();
    copy.setKerning(!kerning);  // a change always detaches
    copy.setKerning(kerning);
    return copy;
}

}  // namespace

int WidestAdvance(const QFont& font, const QList<QString>& texts)
{
    // Event lists repeat their dates, times and colours: each distinct text is shaped once.
    QSet<QString> seen;
    seen.reserve(texts.size());
    std::vector<QString> distinct;
    distinct.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) {
        if (!text.isEmpty() && !seen.contains(text)) {
            seen.insert(text);
            distinct.push_back(text);
        }
    }
    const auto count = static_cast<qsizetype>(distinct.size());
    const int threads = static_cast<int>(
        std::clamp<qsizetype>(count / kTextsPerThread, 1, std::min(kMaxThreads, std::max(1, QThread::idealThreadCount()))));
    if (threads == 1) return widestOf(QFontMetrics(font), distinct.data(), distinct.data() + count);

    // The calling thread measures the first share, the pool the others.
    std::vector<QFont> fonts;
    fonts.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i) fonts.push_back(ownCopy(font));
    std::atomic<int> widest = 0;
    std::latch done(threads - 1);
    const auto share = [&](int i) {
        const QString* first = distinct.data() + count * i / threads;
        const QString* last = distinct.data() + count * (i + 1) / threads;
        const int width = widestOf(QFontMetrics(fonts[static_cast<std::size_t>(i)]), first, last);
        int known = widest.load();
        while (width > known && !widest.compare_exchange_weak(known, width)) {
        }
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    for (int i = 1; i < threads; ++i) {
        pool->start([&share, &done, i] {
            share(i);
            done.count_down();
        });
    }
    share(0);
    done.wait();
    return widest.load();
}

}  // namespace uidetail
