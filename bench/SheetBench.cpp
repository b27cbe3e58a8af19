// brindle edit's property sheet with 10^3 to 10^5 realistic events, from the call of Properties to
// the sheet shown and painted with its event list filled, beside a bare Qt list view filled with
// the same rows (a QTreeWidget with the list's eight columns, its items made and added at once),
// shown and painted, in the same iteration. On Qt's offscreen platform, so that no server's load
// is in either figure.
#include "BenchEvents.h"
#include "core/BrindleExtension.h"
#include "platform/system/CWinApp.h"
#include "platform/system/ExtensionModule.h"
#include "platform/system/Resources.h"
#include "platform/ui/CWnd.h"
#include "resources/ModuleResources.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Once the sheet's modal loop runs: paints the sheet, notes the time and closes the sheet.
void whenShown(Clock::time_point start, double& shown)
{
    QTimer::singleShot(0, [start, &shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            whenShown(start, shown);
            return;
        }
        modal->repaint();
        shown = secondsSince(start);
        modal->close();
    });
}

// The reference: the same rows in a bare Qt list view, shown and painted.
double listViewOf(const CBrindleExtension& object)
{
    const auto start = Clock::now();
    QTreeWidget view;
    view.setColumnCount(8);
    view.setHeaderLabels({"Name", "Date", "Start Time", "End Date", "End Time", "Color", "URL", "Description"});
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(object.m_arrEvents.GetSize()));
    for (int i = 0; i < object.m_arrEvents.GetSize(); ++i) {
        const CString& event = object.m_arrEvents[i];
        const QString text = QString::fromUtf16(event.GetString(), event.GetLength());
        items.push_back(new QTreeWidgetItem(text.split(u'|')));
    }
    view.addTopLevelItems(items);
    view.resize(600, 400);
    view.show();
    view.repaint();
    return secondsSince(start);
}

// The sheet (the time shown) and, after it in every iteration, the list view: sheet_over_list_view
// is the ratio of the two sums.
void BM_SheetBesideListView(benchmark::State& state)
{
    CBrindleExtension object;
    object.m_arrEvents.Reserve(static_cast<int>(state.range(0)));
    for (int i = 0; i < state.range(0); ++i)
        object.m_arrEvents.Add(BenchEvent(BenchEventShape::Realistic, i));
    CWnd host;
    if (!host.CreateEx(0, u"Host", u"Host", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 480, 240, nullptr, 0)) {
        state.SkipWithError("no host window");
        return;
    }
    double sheets = 0, lists = 0;
    for (auto _ : state) {
        double shown = -1;
        const auto start = Clock::now();
        whenShown(start, shown);
        object.Properties(host.GetSafeHwnd());
        if (shown < 0) {
            state.SkipWithError("the sheet was never shown");
            return;
        }
        const double list = listViewOf(object);
        sheets += shown;
        lists += list;
        state.SetIterationTime(shown);
    }
    host.DestroyWindow();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["sheet_over_list_view"] = sheets / lists;
    state.counters["us_per_event"] = sheets / static_cast<double>(state.iterations()) / static_cast<double>(state.range(0)) * 1e6;
}

}  // namespace

BENCHMARK(BM_SheetBesideListView)->ArgName("events")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    // Offscreen unless the caller asked for a platform (an X server: QT_QPA_PLATFORM=xcb).
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    CWinApp app(u"bench_editor_sheet");
    // The module's resources where the framework's lookups find them, as the module's start-up
    // registers them; the module state's address serves as the handle.
    static AFX_EXTENSION_MODULE module;
    const auto handle = reinterpret_cast<HINSTANCE>(&module);
    AfxRegisterResources(handle, DocketResources());
    if (!AfxInitExtensionModule(module, handle))
        return 1;
    new CDynLinkLibrary(module);  // the chain owns it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
