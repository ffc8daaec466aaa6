#include "api/OpenApiDocument.h"

namespace plu::api {

const std::string& OpenApiDocument()
{
    static const std::string document = R"json({
  "openapi": "3.0.3",
  "info": {
    "title": "PLU manager local interface",
    "version": "1",
    "description": "plumctl serve: the register's reports, figures and item sets for shop software on the same machine. Every request carries Authorization: Bearer TOKEN (plumctl serve --show-token) and a Host header naming the server. Money and other decimals are strings with '.', days are YYYY-MM-DD. Errors are {\"error\": CODE, \"message\": TEXT}. Requests that use the register run one at a time in arrival order; a POST or PATCH with an Idempotency-Key seen in the last 24 hours gets its first successful answer again."
  },
  "servers": [{"url": "http://127.0.0.1:8642"}],
  "security": [{"bearer": []}],
  "paths": {
    "/v1/status": {
      "get": {
        "summary": "The link and what the last status read of the register found",
        "responses": {
          "200": {"description": "status", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Status"}}}},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"}
        }
      }
    },
    "/v1/reports": {
      "get": {
        "summary": "The archived reports with their date, number and totals, in list order",
        "parameters": [
          {"name": "kind", "in": "query", "schema": {"$ref": "#/components/schemas/ReportKind"}},
          {"name": "since", "in": "query", "schema": {"type": "string", "format": "date"}},
          {"name": "until", "in": "query", "schema": {"type": "string", "format": "date"}}
        ],
        "responses": {
          "200": {"description": "the list", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/ReportList"}}}},
          "400": {"$ref": "#/components/responses/Error"},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"}
        }
      }
    },
    "/v1/figures": {
      "get": {
        "summary": "Sales per day, ISO week or month from the archived daily reports (a day's last report counts), with tax per rate",
        "parameters": [
          {"name": "since", "in": "query", "description": "open: the first reported day", "schema": {"type": "string", "format": "date"}},
          {"name": "until", "in": "query", "description": "open: today, or the last reported day when later", "schema": {"type": "string", "format": "date"}},
          {"name": "by", "in": "query", "schema": {"type": "string", "enum": ["day", "week", "month"], "default": "day"}}
        ],
        "responses": {
          "200": {"description": "the figures", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Figures"}}}},
          "400": {"$ref": "#/components/responses/Error"},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"}
        }
      }
    },
    "/v1/reports/{kind}/{id}": {
      "get": {
        "summary": "One report decoded: its figures, tax lines or item rows",
        "parameters": [
          {"name": "kind", "in": "path", "required": true, "schema": {"$ref": "#/components/schemas/ReportKind"}},
          {"name": "id", "in": "path", "required": true, "schema": {"type": "integer"}}
        ],
        "responses": {
          "200": {"description": "the report", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Report"}}}},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"},
          "404": {"$ref": "#/components/responses/Error"},
          "500": {"$ref": "#/components/responses/Error"}
        }
      }
    },
    "/v1/reports/{kind}/upload": {
      "post": {
        "summary": "Fetches a report of the kind from the register, archives and lists it",
        "parameters": [
          {"name": "kind", "in": "path", "required": true, "schema": {"$ref": "#/components/schemas/ReportKind"}},
          {"$ref": "#/components/parameters/IdempotencyKey"}
        ],
        "responses": {
          "201": {"description": "the new list entry", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/ReportEntry"}}}},
          "400": {"$ref": "#/components/responses/Error"},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"},
          "404": {"$ref": "#/components/responses/Error"},
          "409": {"$ref": "#/components/responses/Error"},
          "500": {"$ref": "#/components/responses/Error"},
          "503": {"$ref": "#/components/responses/Busy"}
        }
      }
    },
    "/v1/items/{table}": {
      "get": {
        "summary": "The named items of a table of an item set in the Data folder",
        "parameters": [
          {"$ref": "#/components/parameters/Table"},
          {"name": "set", "in": "query", "required": true, "description": "SHOP for Data/SHOP.PLU", "schema": {"type": "string"}}
        ],
        "responses": {
          "200": {"description": "the items", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Items"}}}},
          "400": {"$ref": "#/components/responses/Error"},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"},
          "404": {"$ref": "#/components/responses/Error"}
        }
      },
      "patch": {
        "summary": "Changes items of a set through the grid's rules and saves the set whole",
        "parameters": [
          {"$ref": "#/components/parameters/Table"},
          {"$ref": "#/components/parameters/IdempotencyKey"}
        ],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"$ref": "#/components/schemas/ItemChanges"}}}},
        "responses": {
          "200": {"description": "the items changed, as saved", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/ItemsChanged"}}}},
          "400": {"$ref": "#/components/responses/Error"},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"},
          "404": {"$ref": "#/components/responses/Error"},
          "409": {"$ref": "#/components/responses/Error"},
          "413": {"$ref": "#/components/responses/Error"}
        }
      }
    },
    "/v1/download/{kind}": {
      "post": {
        "summary": "Writes a table of an item set to the register; with dry_run=1 answers what it would write",
        "parameters": [
          {"name": "kind", "in": "path", "required": true, "schema": {"type": "string", "enum": ["plu", "department", "recycling"]}},
          {"name": "dry_run", "in": "query", "schema": {"type": "string", "enum": ["0", "1", "true", "false"]}},
          {"$ref": "#/components/parameters/IdempotencyKey"}
        ],
        "requestBody": {"required": true, "content": {"application/json": {"schema": {"$ref": "#/components/schemas/DownloadRequest"}}}},
        "responses": {
          "200": {"description": "written, or the preview", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/DownloadAnswer"}}}},
          "400": {"$ref": "#/components/responses/Error"},
          "401": {"$ref": "#/components/responses/Error"},
          "403": {"$ref": "#/components/responses/Error"},
          "404": {"$ref": "#/components/responses/Error"},
          "409": {"$ref": "#/components/responses/Error"},
          "503": {"$ref": "#/components/responses/Busy"}
        }
      }
    },
    "/v1/openapi.json": {
      "get": {
        "summary": "This document",
        "responses": {"200": {"description": "OpenAPI 3", "content": {"application/json": {"schema": {"type": "object"}}}}}
      }
    }
  },
  "components": {
    "securitySchemes": {"bearer": {"type": "http", "scheme": "bearer"}},
    "parameters": {
      "Table": {"name": "table", "in": "path", "required": true, "schema": {"type": "string", "enum": ["plu", "department"]}},
      "IdempotencyKey": {"name": "Idempotency-Key", "in": "header", "description": "1 to 255 printable ASCII characters; kept 24 hours", "schema": {"type": "string"}}
    },
    "responses": {
      "Error": {"description": "an error", "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}},
      "Busy": {
        "description": "the register does not answer, the queue for it is full (Retry-After), or the server stops",
        "headers": {"Retry-After": {"schema": {"type": "integer"}}},
        "content": {"application/json": {"schema": {"$ref": "#/components/schemas/Error"}}}
      }
    },
    "schemas": {
      "Money": {"type": "string", "pattern": "^-?[0-9]+(\\.[0-9]+)?$"},
      "ReportKind": {"type": "string", "enum": ["XRPT", "XPLURPT", "DEPRPT", "RECYRPT", "CLERKRPT", "DRAWERRPT"]},
      "Error": {
        "type": "object",
        "required": ["error", "message"],
        "properties": {
          "error": {"type": "string", "enum": ["token_missing", "token_wrong", "host_refused", "origin_refused", "not_found", "method_not_allowed", "body_too_large", "bad_request", "malformed_json", "invalid_body", "invalid_set", "invalid_value", "invalid_number", "would_renumber", "invalid_kind", "invalid_date", "invalid_query", "invalid_range", "range_too_long", "invalid_idempotency_key", "idempotency_key_reused", "set_not_found", "set_busy", "set_unreadable", "set_not_saved", "report_not_found", "report_file_missing", "report_unreadable", "list_unreadable", "archive_failed", "refused", "invalid_tax", "invalid_price", "changes_report_pending", "reports_not_cleared", "register_busy", "port_not_opened", "connect_failed", "link_failed", "disconnect_failed", "queue_full", "cancelled", "stopping", "internal_error"]},
          "message": {"type": "string"},
          "number": {"type": "integer"},
          "field": {"type": "string"},
          "messages": {"type": "array", "items": {"type": "string"}},
          "cause": {"type": "string", "enum": ["timed_out", "bad_answer", "device_gone", "refused", "permission", "busy", "cancelled", "not_configured"], "description": "why the link failed"}
        }
      },
      "Status": {
        "type": "object",
        "required": ["port", "link", "doing", "waiting", "last_command", "last_error", "register"],
        "properties": {
          "port": {"type": "string"},
          "link": {"type": "string", "enum": ["idle", "busy"]},
          "doing": {"type": "string", "nullable": true},
          "waiting": {"type": "integer"},
          "last_command": {"type": "string", "nullable": true},
          "last_error": {"nullable": true, "allOf": [{"$ref": "#/components/schemas/Error"}]},
          "register": {
            "type": "object",
            "nullable": true,
            "required": ["read_at", "decimals", "report_cleared", "changes_pending", "plu_has_stock", "tax_free_group", "tax_groups_in_use"],
            "properties": {
              "read_at": {"type": "string", "format": "date-time"},
              "decimals": {"type": "integer"},
              "report_cleared": {"type": "boolean"},
              "changes_pending": {"type": "boolean"},
              "plu_has_stock": {"type": "boolean"},
              "tax_free_group": {"type": "integer"},
              "tax_groups_in_use": {"type": "array", "items": {"type": "integer"}}
            }
          }
        }
      },
      "ReportEntry": {
        "type": "object",
        "required": ["kind", "id", "file", "date", "time", "number", "decimals", "net", "receipts", "total", "warning", "problem"],
        "properties": {
          "kind": {"$ref": "#/components/schemas/ReportKind"},
          "id": {"type": "integer"},
          "file": {"type": "string", "description": "relative to the program directory"},
          "date": {"type": "string", "format": "date", "nullable": true},
          "time": {"type": "string", "nullable": true},
          "number": {"type": "integer", "nullable": true, "description": "the register's report number"},
          "decimals": {"type": "integer", "nullable": true},
          "net": {"nullable": true, "description": "daily, cashier and cash reports: the register's net sales", "allOf": [{"$ref": "#/components/schemas/Money"}]},
          "receipts": {"type": "integer", "nullable": true},
          "total": {"nullable": true, "description": "PLU and department reports: the items' totals; recycling: deposits taken less paid back", "allOf": [{"$ref": "#/components/schemas/Money"}]},
          "warning": {"type": "string", "nullable": true},
          "problem": {"type": "string", "nullable": true, "description": "why the report could not be read"}
        }
      },
      "Period": {
        "type": "object",
        "required": ["period", "since", "until", "reports", "days_with_reports", "missing", "missing_days", "number_gaps", "receipts", "gross", "net", "tax", "cash", "rates"],
        "properties": {
          "period": {"type": "string", "description": "2026-11-03, 2026-W45, 2026-11; total for the range"},
          "since": {"type": "string", "format": "date"},
          "until": {"type": "string", "format": "date"},
          "reports": {"type": "integer"},
          "days_with_reports": {"type": "integer"},
          "missing": {"type": "boolean", "description": "no day of the period has a report: its figures are null"},
          "missing_days": {"type": "array", "items": {"type": "string", "format": "date"}},
          "number_gaps": {"type": "integer", "description": "gaps in the daily reports' numbers that show on a report of the period"},
          "receipts": {"type": "integer", "nullable": true},
          "gross": {"nullable": true, "allOf": [{"$ref": "#/components/schemas/Money"}]},
          "net": {"nullable": true, "allOf": [{"$ref": "#/components/schemas/Money"}]},
          "tax": {"nullable": true, "allOf": [{"$ref": "#/components/schemas/Money"}]},
          "cash": {"nullable": true, "allOf": [{"$ref": "#/components/schemas/Money"}]},
          "rates": {
            "type": "array",
            "items": {
              "type": "object",
              "required": ["rate", "gross", "net", "tax"],
              "properties": {
                "rate": {"$ref": "#/components/schemas/Money"},
                "gross": {"$ref": "#/components/schemas/Money"},
                "net": {"$ref": "#/components/schemas/Money"},
                "tax": {"$ref": "#/components/schemas/Money"}
              }
            }
          }
        }
      },
      "Figures": {
        "type": "object",
        "required": ["since", "until", "by", "decimals", "rates", "periods", "total", "problems", "gaps"],
        "properties": {
          "since": {"type": "string", "format": "date"},
          "until": {"type": "string", "format": "date"},
          "by": {"type": "string", "enum": ["day", "week", "month"]},
          "decimals": {"type": "integer"},
          "rates": {"type": "array", "items": {"$ref": "#/components/schemas/Money"}},
          "periods": {"type": "array", "items": {"$ref": "#/components/schemas/Period"}},
          "total": {"$ref": "#/components/schemas/Period"},
          "problems": {"type": "array", "items": {"type": "string"}},
          "gaps": {
            "type": "array",
            "description": "gaps in the daily reports' numbers with a report on either side dated in the range",
            "items": {
              "type": "object",
              "required": ["before", "after", "goes_back", "text"],
              "properties": {
                "before": {"$ref": "#/components/schemas/DailyNumber"},
                "after": {"$ref": "#/components/schemas/DailyNumber"},
                "goes_back": {"type": "boolean", "description": "the later report's number is below the earlier one's"},
                "text": {"type": "string"}
              }
            }
          }
        }
      },
      "DailyNumber": {
        "type": "object",
        "required": ["number", "date"],
        "properties": {
          "number": {"type": "integer"},
          "date": {"type": "string", "description": "yyyy-mm-dd, or the status block's text when it is no date"}
        }
      },
      "ReportList": {
        "type": "object",
        "required": ["reports", "problems"],
        "properties": {
          "reports": {"type": "array", "items": {"$ref": "#/components/schemas/ReportEntry"}},
          "problems": {"type": "array", "items": {"type": "object", "required": ["kind", "problem"], "properties": {"kind": {"type": "string"}, "problem": {"type": "string"}}}}
        }
      },
      "Report": {
        "allOf": [
          {"$ref": "#/components/schemas/ReportEntry"},
          {
            "type": "object",
            "required": ["status"],
            "properties": {
              "status": {"type": "object"},
              "gross": {"$ref": "#/components/schemas/Money"},
              "tax": {"$ref": "#/components/schemas/Money"},
              "net_of_tax": {"$ref": "#/components/schemas/Money"},
              "net_sales": {"$ref": "#/components/schemas/Money"},
              "cash_in_drawer": {"$ref": "#/components/schemas/Money"},
              "tax_lines": {
                "type": "array",
                "items": {
                  "type": "object",
                  "required": ["slot", "rate", "sales", "tax", "net"],
                  "properties": {
                    "slot": {"type": "integer"},
                    "rate": {"$ref": "#/components/schemas/Money"},
                    "sales": {"$ref": "#/components/schemas/Money"},
                    "tax": {"$ref": "#/components/schemas/Money"},
                    "net": {"$ref": "#/components/schemas/Money"}
                  }
                }
              },
              "clerks": {
                "type": "array",
                "items": {"type": "object", "required": ["clerk", "count", "amount"], "properties": {"clerk": {"type": "string"}, "count": {"type": "integer"}, "amount": {"$ref": "#/components/schemas/Money"}}}
              },
              "items": {"type": "array", "items": {"type": "object", "required": ["number"], "properties": {"number": {"type": "integer"}}}}
            }
          }
        ]
      },
      "PluItem": {
        "type": "object",
        "required": ["number", "name", "department", "price", "barcode", "flag", "stock", "quantity", "total"],
        "properties": {
          "number": {"type": "integer"},
          "name": {"type": "string"},
          "department": {"type": "integer", "nullable": true},
          "price": {"$ref": "#/components/schemas/Money"},
          "barcode": {"type": "string"},
          "flag": {"type": "integer", "nullable": true},
          "stock": {"type": "string"},
          "quantity": {"type": "string"},
          "total": {"type": "string"}
        }
      },
      "DepartmentItem": {
        "type": "object",
        "required": ["number", "name", "limitation", "tax", "flag", "price", "quantity", "total"],
        "properties": {
          "number": {"type": "integer"},
          "name": {"type": "string"},
          "limitation": {"type": "integer", "nullable": true},
          "tax": {"type": "integer", "nullable": true},
          "flag": {"type": "integer", "nullable": true},
          "price": {"$ref": "#/components/schemas/Money"},
          "quantity": {"type": "string"},
          "total": {"type": "string"}
        }
      },
      "Items": {
        "type": "object",
        "required": ["set", "table", "items"],
        "properties": {
          "set": {"type": "string"},
          "table": {"type": "string", "enum": ["plu", "department"]},
          "items": {"type": "array", "items": {"oneOf": [{"$ref": "#/components/schemas/PluItem"}, {"$ref": "#/components/schemas/DepartmentItem"}]}}
        }
      },
      "ItemChanges": {
        "type": "object",
        "required": ["set", "changes"],
        "additionalProperties": false,
        "properties": {
          "set": {"type": "string"},
          "changes": {
            "type": "array",
            "items": {
              "type": "object",
              "required": ["number"],
              "description": "PLU: name, department, price, barcode, flag, stock; department: name, limitation, tax, flag, price",
              "properties": {
                "number": {"type": "integer"},
                "name": {"type": "string"},
                "department": {"type": "integer"},
                "price": {"$ref": "#/components/schemas/Money"},
                "barcode": {"type": "string"},
                "flag": {"type": "integer"},
                "stock": {"$ref": "#/components/schemas/Money"},
                "limitation": {"type": "integer"},
                "tax": {"type": "integer", "nullable": true}
              }
            }
          }
        }
      },
      "ItemsChanged": {
        "type": "object",
        "required": ["set", "table", "changed", "items"],
        "properties": {
          "set": {"type": "string"},
          "table": {"type": "string", "enum": ["plu", "department"]},
          "changed": {"type": "integer"},
          "items": {"type": "array", "items": {"oneOf": [{"$ref": "#/components/schemas/PluItem"}, {"$ref": "#/components/schemas/DepartmentItem"}]}}
        }
      },
      "DownloadRequest": {
        "type": "object",
        "required": ["set"],
        "additionalProperties": false,
        "properties": {
          "set": {"type": "string"},
          "from": {"type": "integer", "minimum": 1, "maximum": 3000},
          "to": {"type": "integer", "minimum": 1, "maximum": 3000}
        }
      },
      "DownloadAnswer": {
        "type": "object",
        "required": ["kind", "set", "dry_run"],
        "properties": {
          "kind": {"type": "string", "enum": ["plu", "department", "recycling"]},
          "set": {"type": "string"},
          "dry_run": {"type": "boolean"},
          "written": {"type": "integer", "description": "a download: the items written (only those that differed from the register's)"},
          "from": {"type": "integer"},
          "to": {"type": "integer"},
          "notes": {"type": "array", "items": {"type": "string"}},
          "compared": {"type": "boolean"},
          "changed": {"type": "integer"},
          "changes": {
            "type": "array",
            "items": {
              "type": "object",
              "required": ["number", "field", "old", "new"],
              "properties": {"number": {"type": "integer"}, "field": {"type": "string"}, "old": {"type": "string"}, "new": {"type": "string"}}
            }
          },
          "lines": {"type": "array", "items": {"type": "string"}}
        }
      }
    }
  }
})json";
    return document;
}

} // namespace plu::api
