#pragma once
// Removing the directories whose files add up to nothing.
class BatchRun;

inline constexpr char kRemoveEmptyCommand[] = "遍历删除空目录";

// The command "遍历删除空目录": removes every directory beneath each listed
// directory whose files add up to 0 bytes; a listed directory that does is
// removed itself and, once it is gone, its row marked "ok". Classification
// runs it as its last pass.
void RemoveEmptyRows(BatchRun& run);
