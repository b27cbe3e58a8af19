#pragma once
// The per-user runtime folder (XDG_RUNTIME_DIR) that Qt expects of a desktop session. Sessions
// without one (su, ssh without a login manager, containers, cron) get a private folder of the
// program's own, as the XDG base directory rules allow.

// Sets XDG_RUNTIME_DIR to a folder only this user can enter, creating it when needed, unless the
// session has one. Leaves the variable unset when no such folder can be made safely.
void EnsureRuntimeFolder();
