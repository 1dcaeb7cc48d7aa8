#pragma once
#include <QString>

namespace platform {

// Where a long operation reports its step; the status window implements it.
// An empty text ends the report.
class Progress {
public:
    virtual ~Progress() = default;
    virtual void status(const QString& text) = 0;
};

// Progress that goes nowhere, for operations run without a window.
class NoProgress : public Progress {
public:
    void status(const QString&) override {}
};

}  // namespace platform
