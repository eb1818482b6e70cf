/*
 * Defines the net category; messages below warning are disabled unless a logging rule enables
 * them.
 */
#include "NetLogging.h"

Q_LOGGING_CATEGORY(lcNet, "quillon.net", QtWarningMsg)
