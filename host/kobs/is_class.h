#pragma once

// The class object system's is-class callback: the function it calls to ask
// whether a source text is a class definition. Registration replaces the
// callback atomically; readers see either the old or the new one.

using kobs_is_class_fcn = bool (*)(const char* text, unsigned long length, const char* file_name);

void kobsSetIsClassFcn(kobs_is_class_fcn fcn);
// The registered callback, or null.
kobs_is_class_fcn kobsGetIsClassFcn();
