/*
 * Stands in for the main window's BatchSurface. Each call a batch makes is added to a public
 * record; for statuses, a later status for a row replaces the earlier one. The rows given at
 * construction answer what the batch reads. Tests set stopRequested, withFileName and previewOnly
 * before the run and inspect the records after it.
 */
#pragma once
// A surface that records what a batch run shows on it, over rows of its own:
// a batch runs against it without any window.
#include <map>
#include <string>
#include <vector>

#include "toolkit/text.h"
#include "windows/batch_surface.h"

class RecordingSurface final : public BatchSurface {
public:
    explicit RecordingSurface(std::vector<std::wstring> rows) : rows_(std::move(rows)) {}

    int Rows() const override { return static_cast<int>(rows_.size()); }
    // A row at or past the end reads as an empty path.
    std::wstring RowPath(int row) const override { return row < Rows() ? rows_[row] : std::wstring(); }
    void SetStatus(int row, const Text& status) override { statuses[row] = status; }
    void SetCaption(const Text& caption) override { captions.push_back(caption); }
    // Recorded as the caption the surface goes back to, so restores and sets appear in one
    // sequence.
    void RestoreCaption() override { captions.push_back("Sorvane"); }
    void SetProgress(int position) override { positions.push_back(position); }
    void SetBusyLayout(bool busy) override { layouts.push_back(busy); }
    void BeginBatch() override { ++begun; }
    void EndBatch() override { ++ended; }
    bool StopRequested() const override { return stopRequested; }
    bool WithFileName() const override { return withFileName; }
    bool PreviewOnly() const override { return previewOnly; }

    std::map<int, Text> statuses;
    std::vector<Text> captions;
    std::vector<int> positions;
    std::vector<bool> layouts;
    int begun = 0, ended = 0;
    bool stopRequested = false, withFileName = false, previewOnly = false;

private:
    std::vector<std::wstring> rows_;
};
