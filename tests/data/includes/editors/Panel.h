#pragma once

#include "PanelHost.h"
#include "sub/../Panel.h" // refused
