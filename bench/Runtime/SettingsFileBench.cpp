// What a change of one setting costs the thread that syncs it: the settings put into words, checked, and written
// over the file, for the settings the application keeps with a short and a long text on the Text page. The file
// lies in a folder of the benchmark's own (QTemporaryDir, under the system's temporary folder); run it as
// `RuntimeBench --benchmark_filter=Settings` with the folder on the disk that holds the settings in use
// (TMPDIR=~/.cache/...) to see that disk's flushes.
#include "Runtime/SettingsFile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace quillop;

namespace {

void BM_SettingsSyncOneChange(benchmark::State& state) {
    QTemporaryDir dir;
    // Nothing in it to keep aside: no own keys need naming.
    SettingsFile settings(dir.filePath("Quillop/Quillop.conf"), {});
    const QSettings::SettingsMap kept{
        {"simulate", QString("false")},
        {"serverEnabled", QString("true")},
        {"serverPort", QString("8631")},
        {"airPrintName", QString("Desk")},
        {"textSize", QString("medium")},
        {"hideChecked", QString("false")},
        {"lighterWhenHot", QString("true")},
        {"keptPrinters", QByteArray(R"({"printers":[{"id":"A","name":"Desk","kind":"bluetooth"}]})")},
        {"markdown", QString(int(state.range(0)), 'm')},
    };
    for (auto value = kept.cbegin(); value != kept.cend(); ++value) settings.setValue(value.key(), *value);
    if (settings.sync()) state.SkipWithError("the settings could not be written");
    int n = 0;
    for (auto _ : state) {
        settings.setValue("intensity", QString::number(50 + n++ % 2));
        if (settings.sync()) state.SkipWithError("the settings could not be written");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SettingsSyncOneChange)->Arg(2'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
