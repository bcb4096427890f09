#pragma once
// The process's resident set in kB as the kernel counts it (0 where unknown),
// for the memory counters of the benchmarks.
long residentSetKb();
