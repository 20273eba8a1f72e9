#pragma once
// Removing the directories whose files add up to nothing.
class BatchFrame;

inline constexpr char kRemoveEmptyCommand[] = "遍历删除空目录";

// The command "遍历删除空目录": removes every directory beneath each listed
// directory whose files add up to 0 bytes; a listed directory that does is
// removed itself and, once it is gone, its row marked "ok".
void RemoveEmptyDirectories();
// The same over the rows of a running frame, as classification's last pass.
void RemoveEmptyRows(BatchFrame& frame);
