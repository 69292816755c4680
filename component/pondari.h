// What a host program includes to use the engine: start-up, documents (measure, layers, data,
// counters, print information), the item factory with every class its builders return, files,
// export and printing with their printer seam, the host's question seam, and the exceptions.
// Installed as <pondari/pondari.h>. The Qt Widgets host UI (component/qt_host_ui.h), the property
// windows, the editor canvas and the readers of other formats are included on their own.
#pragma once

#include "component/component_startup.h"
#include "component/factory.h"
#include "component/host_ui.h"
#include "component/pondari_vcl.h"
#include "document/base_label.h"
#include "document/counter.h"
#include "document/data.h"
#include "document/layer.h"
#include "document/measure.h"
#include "document/print_info.h"
#include "foundation/enums.h"
#include "foundation/exceptions.h"
#include "render/barcode_component.h"
#include "render/chart_components.h"
#include "render/dimension_component.h"
#include "render/gauge_components.h"
#include "render/image_component.h"
#include "render/line_components.h"
#include "render/matrix_code_components.h"
#include "render/package_component.h"
#include "render/point_component.h"
#include "render/poly_text_component.h"
#include "render/rich_text_component.h"
#include "render/symbol_component.h"
#include "render/table_component.h"
#include "render/text_components.h"
