// Port base of the motion graph.
#include "motion/CMNPort.h"

CMNPort::~CMNPort() = default;

void CMNPort::SetValue(CMNData* value) { m_value = NodRef<CMNData>::Retain(value); }

CMNData* CMNPort::GetValue() { return m_value.Get(); }
