-- Run once right after each table of new.db is created. Every statement sits on one line
-- and must be harmless when repeated or when its table does not exist yet (then it fails
-- and is ignored). Lines without a semicolon, like these comments, are skipped.
CREATE INDEX IF NOT EXISTS PlayerParameterName ON PlayerParameter (name);
CREATE INDEX IF NOT EXISTS SystemParameterName ON SystemParameter (name);
CREATE INDEX IF NOT EXISTS EnemyDataTypeArea ON EnemyData (type, area);
