#pragma once
// What the benchmarks read about a process: its memory, from /proc/<pid>/smaps_rollup, and the
// processor time of the calling thread. Linux only, as the benchmarks are.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <time.h>

struct ProcessMemory {
    // Clean pages count only while no other process maps the same file (a library another Qt
    // program has loaded is not counted), so the written part is given on its own as well.
    double privateMiB = -1;       // Private_Clean + Private_Dirty
    double privateDirtyMiB = -1;  // Private_Dirty alone
    double residentMiB = -1;      // Rss: shared libraries' pages included
};

// Of this process by default; all -1 when the file cannot be read.
inline ProcessMemory processMemory(const QString& pid = QStringLiteral("self")) {
    QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    double clean = 0, dirty = 0, resident = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const double kib = line.simplified().split(' ').value(1).toDouble();
        if (line.startsWith("Private_Clean:")) clean += kib;
        if (line.startsWith("Private_Dirty:")) dirty += kib;
        if (line.startsWith("Rss:")) resident += kib;
    }
    return {(clean + dirty) / 1024.0, dirty / 1024.0, resident / 1024.0};
}

// CLOCK_THREAD_CPUTIME_ID in milliseconds.
inline double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
