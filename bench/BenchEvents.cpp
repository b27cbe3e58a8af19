/*
 * Builds the text of one '|'-separated event record from its number, in a short or a longer shape,
 * so the same number gives the same text again.
 */
#include "BenchEvents.h"

CString BenchEvent(BenchEventShape shape, long long i)
{
    const int n = static_cast<int>(i);
    CString event;
    if (shape == BenchEventShape::Short) {
        // Days stay within 1 to 28, so each month has them: n = 30 gives 2024-07-03.
        event.Format(u"Event %d|2024-%02d-%02d|9:30 AM|2024-01-01|11:00 AM|#%06X||A short description of event %d", n,
                     n % 12 + 1, n % 28 + 1, static_cast<unsigned>(n & 0xFFFFFF), n);
        return event;
    }
    event.Format(u"Concert %06d|2024-%02d-%02d|7:30 PM|2024-%02d-%02d|9:45 PM|#%06X|https://ex.org/%06d|"
                 u"Doors open half an hour before; tickets at the box office or online. Bring a blanket, the lawn "
                 u"is damp. %06d",
                 n, n % 12 + 1, n % 28 + 1, n % 12 + 1, n % 28 + 1, static_cast<unsigned>(n & 0xFFFFFF), n, n);
    return event;
}

std::string_view BenchEventShapeName(BenchEventShape shape)
{
    return shape == BenchEventShape::Short ? "short" : "realistic";
}
