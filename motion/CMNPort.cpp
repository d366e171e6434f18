// Port base of the motion graph.
#include "motion/CMNPort.h"

CMNPort::~CMNPort() { Hold(m_value, static_cast<CMNData*>(nullptr)); }

void CMNPort::SetValue(CMNData* value) { Hold(m_value, value); }

CMNData* CMNPort::GetValue() { return m_value; }
