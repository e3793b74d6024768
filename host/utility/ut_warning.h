#pragma once

// A warning context: where the host collects the state of its warnings. The
// front end only passes it along.
struct _warning_context {
  int enabled = 1;
};

_warning_context* utGetWarningContext();
