#pragma once

#include <string>

// Host services: process-wide switches that the host sets and the front end
// reads. Each can be set by tests.

// Name of the host's default 8-bit character set ("UTF-8" unless set).
std::string svGetDefaultCharacterSet();
void svSetDefaultCharacterSet(const std::string& charset);

// Whether the process runs as a parallel worker.
bool svIsWorkerMode();
void svSetWorkerMode(bool on);

// Whether the Java layer is enabled.
bool svIsJavaEnabled();
void svSetJavaEnabled(bool on);
