#pragma once
#include <QString>

// A program that reports how SIGTERM and SIGINT reached it: the signals it
// has blocked and ignored ("SigBlk" and "SigIgn" of its /proc status),
// written into the file its first argument names (whole, once written). It
// is a bash script that reads the lines itself, with builtins: bash, unlike
// dash, keeps the mask it was started with, and no program it starts reads
// them in its place.
namespace signalprobe {

// Writes the probe into folder; returns its path.
QString write(const QString& folder);

struct Mask {
    qulonglong blocked = ~0ULL;
    qulonglong ignored = ~0ULL;
};

// What the probe wrote into file, waiting for it (events processed) for a
// generous while; every bit set when it never came.
Mask read(const QString& file);

// SIGTERM and SIGINT, as bits of a mask.
qulonglong endSignals();

}  // namespace signalprobe
