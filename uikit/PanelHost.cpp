/*
 * Defines the interface's virtual destructor out of line, here.
 */
#include "PanelHost.h"

PanelHost::~PanelHost() = default;
