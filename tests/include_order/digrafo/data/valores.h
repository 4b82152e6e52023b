/*
 * Data-layer header with no includes of its own; valor() always returns 1.
 */
#pragma once
inline int valor() { return 1; }
