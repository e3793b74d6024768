#pragma once

// The host's performance timer: a count of ticks that grows with time, for
// measuring intervals and for cheap per-call variation. The flag asks for the
// count to be restarted; the stand-in ignores it.
unsigned long long utPERFtic(bool restart);
