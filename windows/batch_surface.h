#pragma once
// What a batch run shows and asks while it works: the main window is one,
// and a test may record one of its own.
#include <string>

#include "toolkit/text.h"

class BatchSurface {
public:
    // The rows there are now, and column 1 of `row` as it stands; empty past the last.
    virtual int Rows() const = 0;
    virtual std::wstring RowPath(int row) const = 0;
    // The row's status cell ("更改文件数").
    virtual void SetStatus(int row, const Text& status) = 0;
    virtual void SetCaption(const Text& caption) = 0;
    // Back to the program's title.
    virtual void RestoreCaption() = 0;
    // The progress bar, 0 to 1000.
    virtual void SetProgress(int position) = 0;
    // The list moves down to uncover the progress bar, or back to the top.
    virtual void SetBusyLayout(bool busy) = 0;
    // While a run lasts the batch and list items are unavailable and a close
    // request waits. Ending the last run carries out a close asked
    // meanwhile, which may end the surface itself: nothing may touch it after.
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
    // True once a close was asked during the run.
    virtual bool StopRequested() const = 0;
    // The options "带文件名" and "只预览".
    virtual bool WithFileName() const = 0;
    virtual bool PreviewOnly() const = 0;

protected:
    ~BatchSurface() = default;
};
