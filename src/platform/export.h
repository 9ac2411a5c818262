// BV_EXPORT marks what a library of ours exports: the automation library's entry points and what
// the container, the widget, the apps and the tests call of the libraries. The build hides the
// rest.
#pragma once

#define BV_EXPORT __attribute__((visibility("default")))
