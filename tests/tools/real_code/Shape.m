classdef (Abstract) Shape < handle & pkg.mixin.Named
    % An abstract base with abstract members, protected state and a static factory.
    properties (Abstract, Constant)
        Kind
    end
    properties (Access = protected)
        Id = 0
        Tags = {}
    end
    properties (SetAccess = immutable)
        Created
    end
    methods (Abstract)
        a = area(obj)
        p = perimeter(obj)
    end
    methods
        function obj = Shape(id)
            obj@pkg.mixin.Named('shape');
            if nargin > 0
                obj.Id = id;
            end
            obj.Created = now;
        end
        function tf = isLarger(obj, other)
            tf = obj.area() > other.area();
        end
        function r = ratio(obj)
            r = area(obj) / perimeter(obj);
        end
        function addTag(obj, varargin)
            obj.Tags = [obj.Tags, varargin];
        end
    end
    methods (Static)
        function s = create(kind, varargin)
            switch kind
                case 'circle'
                    s = Circle(varargin{:});
                otherwise
                    error('demo:kind', 'No shape "%s".', kind);
            end
        end
    end
end
