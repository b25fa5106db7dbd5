# Fuzz targets: name, then the portable sources (relative to the project root) it needs.
set(TANZ_FUZZ_TARGETS "")
list(APPEND TANZ_FUZZ_TARGETS string_table_parser)
set(TANZ_FUZZ_SOURCES_string_table_parser
  common/text/decimal_parse.cpp
  scanner/tanzelot/engine/strings/dialog_ratio.cpp
  scanner/tanzelot/engine/strings/string_table_parser.cpp
  scanner/tanzelot/engine/strings/text_escapes.cpp
  scanner/tanzelot/engine/strings/utf8_to_utf16.cpp)
list(APPEND TANZ_FUZZ_TARGETS pixel_filters)
set(TANZ_FUZZ_SOURCES_pixel_filters scanner/tanzelot/engine/filters/pixel/error_diffusion.cpp;scanner/tanzelot/engine/filters/pixel/filter_status.cpp;scanner/tanzelot/engine/filters/pixel/gray_of_pixel.cpp;scanner/tanzelot/engine/filters/pixel/hsl_filter.cpp;scanner/tanzelot/engine/filters/pixel/line_format.cpp;scanner/tanzelot/engine/filters/pixel/whitening_filter.cpp)
list(APPEND TANZ_FUZZ_TARGETS resampler_setup)
set(TANZ_FUZZ_SOURCES_resampler_setup scanner/tanzelot/engine/filters/resample/wq_zoom.cpp;scanner/tanzelot/engine/filters/resample/wq_zoom_bilinear.cpp;scanner/tanzelot/engine/filters/resample/zoom_buffer_plan.cpp;scanner/tanzelot/engine/filters/resample/zoom_line_kernels.cpp;scanner/tanzelot/engine/filters/resample/zoom_tables.cpp)
list(APPEND TANZ_FUZZ_TARGETS lut_properties)
set(TANZ_FUZZ_SOURCES_lut_properties scanner/tanzelot/engine/filters/lut/auto_levels.cpp;scanner/tanzelot/engine/filters/lut/brightness_contrast_filter.cpp;scanner/tanzelot/engine/filters/lut/color_balance_filter.cpp;scanner/tanzelot/engine/filters/lut/levels_filter.cpp;scanner/tanzelot/engine/filters/lut/lut_filter.cpp;scanner/tanzelot/engine/filters/lut/lut_line.cpp;scanner/tanzelot/engine/filters/lut/natural_spline.cpp;scanner/tanzelot/engine/filters/lut/tone_curve_filter.cpp)
list(APPEND TANZ_FUZZ_TARGETS capability_containers)
set(TANZ_FUZZ_SOURCES_capability_containers "scanner/tanzelot/engine/twain/*.cpp;scanner/tanzelot/engine/session/*.cpp;scanner/tanzelot/engine/debugdump/*.cpp;scanner/tanzelot/engine/stages/*.cpp;scanner/tanzelot/engine/filters/*/*.cpp;scanner/tanzelot/engine/device/*.cpp;scanner/tanzelot/engine/transfer/*.cpp;scanner/tanzelot/engine/status/status_codes.cpp;scanner/tanzelot/engine/status/exception_status.cpp;scanner/tanzelot/engine/params/scan_parameters.cpp;scanner/tanzelot/engine/scanner/base_scanner.cpp;scanner/tanzelot/engine/app/model_table.cpp;common/twain/fix32.cpp")
list(APPEND TANZ_FUZZ_TARGETS snmp_ber)
set(TANZ_FUZZ_SOURCES_snmp_ber "scanner/tanzelot/engine/snmp/ber_reader.cpp;scanner/tanzelot/engine/snmp/ber_writer.cpp;scanner/tanzelot/engine/snmp/discovery_reply.cpp;scanner/tanzelot/engine/snmp/discovery_request.cpp;scanner/tanzelot/engine/snmp/snmp_device_record.cpp;scanner/tanzelot/engine/snmp/snmp_message.cpp")
list(APPEND TANZ_FUZZ_TARGETS convolution_setup)
set(TANZ_FUZZ_SOURCES_convolution_setup scanner/tanzelot/engine/filters/convolution/convolution_ring.cpp;scanner/tanzelot/engine/filters/convolution/sharpness.cpp;scanner/tanzelot/engine/filters/convolution/descreen.cpp;scanner/tanzelot/engine/filters/convolution/crop_image.cpp;scanner/tanzelot/engine/filters/convolution/white_margin_box.cpp;scanner/tanzelot/engine/filters/convolution/edge_box.cpp;scanner/tanzelot/engine/filters/convolution/auto_crop.cpp)
list(APPEND TANZ_FUZZ_TARGETS devicesim_device_input)
set(TANZ_FUZZ_SOURCES_devicesim_device_input "testbed/devicesim/device_simulator.cpp;testbed/devicesim/network_client.cpp;testbed/devicesim/test_pattern.cpp;testbed/devicesim/trace_format.cpp;testbed/devicesim/window.cpp")
list(APPEND TANZ_FUZZ_TARGETS device_answers)
set(TANZ_FUZZ_SOURCES_device_answers "tests/native/device/device_answers_exercise.cpp;scanner/tanzelot/engine/device/command_block.cpp;scanner/tanzelot/engine/device/custom_scanner_commands.cpp;scanner/tanzelot/engine/device/custom_scanner_open.cpp;scanner/tanzelot/engine/device/custom_scanner_page.cpp;scanner/tanzelot/engine/device/device_line.cpp;scanner/tanzelot/engine/device/device_models.cpp;scanner/tanzelot/engine/device/device_timings.cpp;scanner/tanzelot/engine/device/ipv4_text.cpp;scanner/tanzelot/engine/device/page_geometry.cpp;scanner/tanzelot/engine/device/scanner_file_io.cpp;scanner/tanzelot/engine/device/scanner_registry.cpp;scanner/tanzelot/engine/device/wq_scanner_custom.cpp;scanner/tanzelot/engine/scanner/base_scanner.cpp;scanner/tanzelot/engine/params/scan_parameters.cpp;scanner/tanzelot/engine/twain/scanner_access_lock.cpp;scanner/tanzelot/engine/app/model_table.cpp")
list(APPEND TANZ_FUZZ_TARGETS preview_cache)
set(TANZ_FUZZ_SOURCES_preview_cache "scanner/tanzelot/engine/session/record_file.cpp;scanner/tanzelot/engine/debugdump/small_file.cpp;scanner/tanzelot/engine/debugdump/debug_tiff_dump.cpp;scanner/tanzelot/engine/debugdump/tiff_input_dump.cpp;scanner/tanzelot/engine/session/preview_services.cpp;scanner/tanzelot/engine/session/preview_image.cpp;scanner/tanzelot/engine/session/session_scanner_calls.cpp;scanner/tanzelot/engine/params/scan_parameters.cpp;scanner/tanzelot/engine/scanner/base_scanner.cpp;scanner/tanzelot/engine/filters/convolution/convolution_ring.cpp;scanner/tanzelot/engine/filters/convolution/sharpness.cpp;scanner/tanzelot/engine/filters/convolution/descreen.cpp;scanner/tanzelot/engine/filters/convolution/crop_image.cpp;scanner/tanzelot/engine/filters/convolution/white_margin_box.cpp;scanner/tanzelot/engine/filters/convolution/edge_box.cpp;scanner/tanzelot/engine/filters/convolution/auto_crop.cpp;scanner/tanzelot/engine/filters/lut/auto_levels.cpp;scanner/tanzelot/engine/filters/lut/lut_filter.cpp;scanner/tanzelot/engine/filters/pixel/filter_status.cpp")
list(APPEND TANZ_FUZZ_TARGETS imagecheck_inputs)
set(TANZ_FUZZ_SOURCES_imagecheck_inputs "testbed/imagecheck/bmp_file.cpp;testbed/imagecheck/image_check.cpp;testbed/imagecheck/orientation.cpp;testbed/imagecheck/trace_windows.cpp;testbed/devicesim/device_simulator.cpp;testbed/devicesim/test_pattern.cpp;testbed/devicesim/trace_format.cpp;testbed/devicesim/window.cpp")
list(APPEND TANZ_FUZZ_TARGETS typed_address)
set(TANZ_FUZZ_SOURCES_typed_address scanner/tanzzurovo/setip/typed_address.cpp)
list(APPEND TANZ_FUZZ_TARGETS command_line)
set(TANZ_FUZZ_SOURCES_command_line scanner/tanzzurovo/app/command_line.cpp)
